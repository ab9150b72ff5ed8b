! Binary work files as gfortran writes them: an unformatted sequential file with 4-byte
! record markers and a direct-access file with 8-byte records (recl counts bytes).
program files_units
  implicit none
  integer(4) :: w(3) = (/ 1, 256, -1 /)
  open(10, file='files_seq.bin', form='unformatted', access='sequential', status='replace')
  write(10) w
  write(10) 'xy'
  write(10)
  close(10)
  open(11, file='files_direct.bin', form='unformatted', access='direct', recl=8, status='replace')
  write(11, rec=3) 1.5, -2.0
  write(11, rec=1) 7_4
  close(11)
end program files_units
