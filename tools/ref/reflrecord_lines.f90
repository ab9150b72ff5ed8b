! Reference records of the refinement reflection files, written by gfortran: for NDim 3 to 6
! full records (indices, I, sig(I), three flags, path, wavelength, six direction cosines) and
! records cut after the seventh field, then records of the multi-phase form.
! Each case is a line "@ form ndim", a line of the values (list-directed) and the record.
!
! Run:  gfortran -o /tmp/rl tools/ref/reflrecord_lines.f90 && /tmp/rl > tests/data/ref/reflrecord_lines.txt
program reflrecord_lines
  implicit none
  integer :: ndim, k, ih(6), iflag(3), j
  real :: ri, rs, path, lam, dc(6)
  character(len=40) :: fmt
  do ndim = 3, 6
    do k = 1, 4
      call values(ndim * 10 + k)
      write(fmt, '(a,i1,a)') '(', ndim, 'i4,2f9.1,3i2,8f8.4)'
      write(*, '(a,i2)') '@ full ', ndim
      write(*, *) ih(1:ndim), ri, rs, iflag, path, lam, dc
      write(*, fmt) ih(1:ndim), ri, rs, iflag, path, lam, dc
      write(fmt, '(a,i1,a)') '(', ndim, 'i4,2f9.1,3i2,f8.4)'
      write(*, '(a,i2)') '@ averaged ', ndim
      write(*, *) ih(1:ndim), ri, rs, iflag, path
      write(*, fmt) ih(1:ndim), ri, rs, iflag, path
    end do
  end do
  do k = 1, 4
    call values(70 + k)
    write(*, '(a)') '@ phases 6'
    write(*, *) ih, ri, rs, iflag, path
    write(*, '(6i4,2f9.1,3i2,f9.6)') ih, ri, rs, iflag, path
  end do
contains
  subroutine values(seed)
    integer, intent(in) :: seed
    integer :: i
    do i = 1, 6
      ih(i) = mod(seed * 37 + i * 101, 61) - 30
    end do
    if (seed == 33) ih(1) = -999 + 900
    ri = real(mod(seed * 7919, 9999991)) / 10.0 + 0.04
    if (mod(seed, 4) == 0) ri = -ri / 1000.0
    rs = real(mod(seed * 104729, 99991)) / 100.0 + 0.1
    iflag(1) = mod(seed, 7) + 1
    iflag(2) = 0
    iflag(3) = mod(seed, 5) - 2
    if (iflag(3) == 0) iflag(3) = 3
    path = real(mod(seed * 31, 997)) / 1000.0
    lam = 0.0
    if (mod(seed, 3) == 0) lam = 0.5 + real(seed) / 1000.0
    do j = 1, 6
      dc(j) = real(mod(seed * j * 13, 2001) - 1000) / 1000.0
    end do
  end subroutine values
end program reflrecord_lines
