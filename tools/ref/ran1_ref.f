C     Reference sequences for ran1 and gasdev: the published routines RAN1 and GASDEV of
C     Press et al., Numerical Recipes, 1st ed. (1986). The published RAN1 seeds on idum < 0
C     with (54773 - idum), so seeding it with -s gives the sequence that ran1 gives for s.
      PROGRAM RANREF
      INTEGER SEEDS(4), K, I, IDUM
      REAL RAN1, GASDEV
      DATA SEEDS /1, 12345, 54773, 2000000000/
      DO 20 K = 1, 4
        IDUM = -SEEDS(K)
        WRITE (*, '(A,I11)') 'ran1 ', SEEDS(K)
        DO 10 I = 1, 200
          WRITE (*, '(ES16.8E2)') RAN1(IDUM)
10      CONTINUE
20    CONTINUE
C     gasdev after seeding ran1 with 7; the published GASDEV calls RAN1 with its argument,
C     which is positive after the seeding, so it only continues the sequence.
      IDUM = -7
      WRITE (*, '(A,ES16.8E2)') 'seed ', RAN1(IDUM)
      WRITE (*, '(A)') 'gasdev'
      DO 30 I = 1, 200
        WRITE (*, '(ES16.8E2)') GASDEV(IDUM)
30    CONTINUE
      END

      FUNCTION RAN1(IDUM)
      DIMENSION R(97)
      PARAMETER (M1=259200,IA1=7141,IC1=54773,RM1=3.8580247E-6)
      PARAMETER (M2=134456,IA2=8121,IC2=28411,RM2=7.4373773E-6)
      PARAMETER (M3=243000,IA3=4561,IC3=51349)
      SAVE
      DATA IFF /0/
      IF (IDUM.LT.0.OR.IFF.EQ.0) THEN
        IFF=1
        IX1=MOD(IC1-IDUM,M1)
        IX1=MOD(IA1*IX1+IC1,M1)
        IX2=MOD(IX1,M2)
        IX1=MOD(IA1*IX1+IC1,M1)
        IX3=MOD(IX1,M3)
        DO 11 J=1,97
          IX1=MOD(IA1*IX1+IC1,M1)
          IX2=MOD(IA2*IX2+IC2,M2)
          R(J)=(FLOAT(IX1)+FLOAT(IX2)*RM2)*RM1
11      CONTINUE
        IDUM=1
      ENDIF
      IX1=MOD(IA1*IX1+IC1,M1)
      IX2=MOD(IA2*IX2+IC2,M2)
      IX3=MOD(IA3*IX3+IC3,M3)
      J=1+(97*IX3)/M3
      RAN1=R(J)
      R(J)=(FLOAT(IX1)+FLOAT(IX2)*RM2)*RM1
      RETURN
      END

      FUNCTION GASDEV(IDUM)
      SAVE
      DATA ISET/0/
      IF (ISET.EQ.0) THEN
1       V1=2.*RAN1(IDUM)-1.
        V2=2.*RAN1(IDUM)-1.
        R=V1**2+V2**2
        IF(R.GE.1.)GO TO 1
        FAC=SQRT(-2.*LOG(R)/R)
        GSET=V1*FAC
        GASDEV=V2*FAC
        ISET=1
      ELSE
        GASDEV=GSET
        ISET=0
      ENDIF
      RETURN
      END
