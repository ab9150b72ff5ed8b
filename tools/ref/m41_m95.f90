! Reference .m95 files written by gfortran under the record formats of the file:
! the current layout with 4 and 6 indices and scan profiles, and the earlier layout
! with its converted form. Build and run from the repository top:
!   gfortran -o /tmp/m41_m95 tools/ref/m41_m95.f90 && (cd tests/data/m41 && /tmp/m41_m95)
program m41_m95
  implicit none
  integer :: i, c35(35), c12a(12), c12b(12)
  real :: dc(6)
  character(*), parameter :: f4 = '(i6,4i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)'
  character(*), parameter :: f6 = '(i6,6i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)'
  character(*), parameter :: fold = '(i6,3i4,4f7.2,2f9.1,f10.3,2i2/2e15.6,7f8.4)'
  character(*), parameter :: fnew = '(i6,3i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)'
  dc = (/0.1234, -0.5, 0.8581, -0.25, 0.75, -0.6124/)
  do i = 1, 35
    c35(i) = 10 + mod(i * 37, 200)
  end do
  do i = 1, 12
    c12a(i) = 100 * i
    c12b(i) = 100 * i - 7
  end do
  open(1, file='ndim4.m95', status='replace')
  write(1, '(a)') 'import_report_begin'
  write(1, '(a)') 'Data from a point detector'
  write(1, '(a)') '3 records'
  write(1, '(a)') 'import_report_end'
  write(1, f4) 1, 1, 0, 2, 0, 10.5, -20.25, 30., 7.5, 1234.5, 35.125, 0.5, 1, 1, 1., 1., 1., dc, 0.
  write(1, f4) 2, -1, 2, 3, 1, 11.5, 21.25, -31., 8.5, 0.125, 0.0625, 1.25, -1, 1, 1.025, 0.875, 1., dc, 0.71073
  write(1, '(a7,5f7.2,3i5)') '  prof0', 1.5, 2.5, 7.25, 9.75, 1., 35, 5, 1
  write(1, '(a7,15i6)') '  prof1', c35(1:15)
  write(1, '(a7,15i6)') '  prof1', c35(16:30)
  write(1, '(a7,15i6)') '  prof1', c35(31:35)
  write(1, f4) -3, 0, 0, 4, 0, 0., 0., 0., 9.5, 98765., 321., 2.5, 1, 2, 1., 1., 1., dc, 0.
  write(1, '(a7,5f7.2,3i5)') '  prof0', 0., 0., 8.5, 10.5, 2., 12, 2, 2
  write(1, '(a7,15i6)') '  prof1', c12a
  write(1, '(a7,15i6)') '  prof2', c12b
  close(1)
  open(1, file='ndim6.m95', status='replace')
  write(1, f6) 1, 1, 2, 3, -1, 1, 2, 1., 2., 3., 4., 5.5e-3, 1.5e-4, 0., 1, 1, 1., 1., 1., dc, 0.
  write(1, f6) 2, -2, 0, 1, 0, 0, -1, 5., 6., 7., 8., 2.5e6, 1.5e3, 100.25, 1, 1, 0.95, 1.1, 1., dc, 0.
  close(1)
  open(1, file='old.m95', status='replace')
  open(2, file='old_converted.m95', status='replace')
  write(1, '(a)') 'import_report_begin'
  write(2, '(a)') 'import_report_begin'
  write(1, '(a)') 'earlier edition'
  write(2, '(a)') 'earlier edition'
  write(1, '(a)') 'import_report_end'
  write(2, '(a)') 'import_report_end'
  do i = 1, 3
    write(1, fold) i, i, -i, 2 * i, 10. * i, 20., 30., 5. + i, 1000.5 * i, 30.5, 0.25 * i, 1, 1, 1., 1., 1., dc
    write(2, fnew) i, i, -i, 2 * i, 10. * i, 20., 30., 5. + i, 1000.5 * i, 30.5, 0.25 * i, 1, 1, 1., 1., 1., dc, 0.
  end do
  close(1)
  close(2)
end program m41_m95
