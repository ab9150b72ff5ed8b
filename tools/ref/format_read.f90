! Writes the reference table of the formatted-record reader: every case of the case list is
! read by gfortran from its records (an internal file, so short records read as blank-padded)
! under its format, or list-directed when the format is "*" or "(*)", and the variables are
! printed:
! integers in decimal, reals as their bit patterns, strings between [ ], logicals as T or F.
! Slots as in format_write.f90. Variables start as -7777, -7777.0, all "Q", .false.
program format_read
  implicit none
  integer, parameter :: nslot = 60, maxn = 40
  integer :: cnt(nslot), pairs(2 * nslot), nused, iv(maxn, 12), ios, id, slen, nrec, s, c, j, k, rlen
  real :: rv(maxn, 12)
  double precision :: dv(maxn, 12)
  logical :: lv(maxn, 12)
  character(len=:), allocatable :: sv(:, :)
  character(len=200) :: recs(20)
  character(len=400) :: line, fmt
  character(len=1) :: kinds(5) = ['I', 'R', 'D', 'S', 'L']

  open(10, file='format_read_cases.txt', status='old', action='read')
  open(20, file='format_read.raw', status='replace', action='write')
  do
    read(10, '(a)', iostat=ios) line
    if (ios /= 0) exit
    if (line(1:2) /= '@ ') cycle
    read(line(3:), *) id, slen, nrec
    read(10, '(a)') fmt
    do j = 1, nrec
      read(10, '(a)') line
      rlen = len_trim(line) - 2
      recs(j) = line(2:1 + rlen)
    end do
    read(10, *) nused, pairs(1:2 * nused)
    cnt = 0
    do j = 1, nused
      cnt(pairs(2 * j - 1)) = pairs(2 * j)
    end do
    if (allocated(sv)) deallocate(sv)
    allocate(character(len=slen) :: sv(maxn, 12))
    iv = -7777
    rv = -7777.0
    dv = -7777.0d0
    lv = .false.
    sv = repeat('Q', slen)
    write(20, '(a,i0)') '@@@ ', id
    if (trim(fmt) == '*' .or. trim(fmt) == '(*)') then
      read(recs(1:nrec), *, iostat=ios) &
      (iv(k,1),k=1,cnt(1)), (rv(k,1),k=1,cnt(2)), (dv(k,1),k=1,cnt(3)), (sv(k,1),k=1,cnt(4)), &
      (lv(k,1),k=1,cnt(5)), (iv(k,2),k=1,cnt(6)), (rv(k,2),k=1,cnt(7)), (dv(k,2),k=1,cnt(8)), &
      (sv(k,2),k=1,cnt(9)), (lv(k,2),k=1,cnt(10)), (iv(k,3),k=1,cnt(11)), (rv(k,3),k=1,cnt(12)), &
      (dv(k,3),k=1,cnt(13)), (sv(k,3),k=1,cnt(14)), (lv(k,3),k=1,cnt(15)), (iv(k,4),k=1,cnt(16)), &
      (rv(k,4),k=1,cnt(17)), (dv(k,4),k=1,cnt(18)), (sv(k,4),k=1,cnt(19)), (lv(k,4),k=1,cnt(20)), &
      (iv(k,5),k=1,cnt(21)), (rv(k,5),k=1,cnt(22)), (dv(k,5),k=1,cnt(23)), (sv(k,5),k=1,cnt(24)), &
      (lv(k,5),k=1,cnt(25)), (iv(k,6),k=1,cnt(26)), (rv(k,6),k=1,cnt(27)), (dv(k,6),k=1,cnt(28)), &
      (sv(k,6),k=1,cnt(29)), (lv(k,6),k=1,cnt(30)), (iv(k,7),k=1,cnt(31)), (rv(k,7),k=1,cnt(32)), &
      (dv(k,7),k=1,cnt(33)), (sv(k,7),k=1,cnt(34)), (lv(k,7),k=1,cnt(35)), (iv(k,8),k=1,cnt(36)), &
      (rv(k,8),k=1,cnt(37)), (dv(k,8),k=1,cnt(38)), (sv(k,8),k=1,cnt(39)), (lv(k,8),k=1,cnt(40)), &
      (iv(k,9),k=1,cnt(41)), (rv(k,9),k=1,cnt(42)), (dv(k,9),k=1,cnt(43)), (sv(k,9),k=1,cnt(44)), &
      (lv(k,9),k=1,cnt(45)), (iv(k,10),k=1,cnt(46)), (rv(k,10),k=1,cnt(47)), (dv(k,10),k=1,cnt(48)), &
      (sv(k,10),k=1,cnt(49)), (lv(k,10),k=1,cnt(50)), (iv(k,11),k=1,cnt(51)), (rv(k,11),k=1,cnt(52)), &
      (dv(k,11),k=1,cnt(53)), (sv(k,11),k=1,cnt(54)), (lv(k,11),k=1,cnt(55)), (iv(k,12),k=1,cnt(56)), &
      (rv(k,12),k=1,cnt(57)), (dv(k,12),k=1,cnt(58)), (sv(k,12),k=1,cnt(59)), (lv(k,12),k=1,cnt(60))
    else
      read(recs(1:nrec), trim(fmt), iostat=ios) &
      (iv(k,1),k=1,cnt(1)), (rv(k,1),k=1,cnt(2)), (dv(k,1),k=1,cnt(3)), (sv(k,1),k=1,cnt(4)), &
      (lv(k,1),k=1,cnt(5)), (iv(k,2),k=1,cnt(6)), (rv(k,2),k=1,cnt(7)), (dv(k,2),k=1,cnt(8)), &
      (sv(k,2),k=1,cnt(9)), (lv(k,2),k=1,cnt(10)), (iv(k,3),k=1,cnt(11)), (rv(k,3),k=1,cnt(12)), &
      (dv(k,3),k=1,cnt(13)), (sv(k,3),k=1,cnt(14)), (lv(k,3),k=1,cnt(15)), (iv(k,4),k=1,cnt(16)), &
      (rv(k,4),k=1,cnt(17)), (dv(k,4),k=1,cnt(18)), (sv(k,4),k=1,cnt(19)), (lv(k,4),k=1,cnt(20)), &
      (iv(k,5),k=1,cnt(21)), (rv(k,5),k=1,cnt(22)), (dv(k,5),k=1,cnt(23)), (sv(k,5),k=1,cnt(24)), &
      (lv(k,5),k=1,cnt(25)), (iv(k,6),k=1,cnt(26)), (rv(k,6),k=1,cnt(27)), (dv(k,6),k=1,cnt(28)), &
      (sv(k,6),k=1,cnt(29)), (lv(k,6),k=1,cnt(30)), (iv(k,7),k=1,cnt(31)), (rv(k,7),k=1,cnt(32)), &
      (dv(k,7),k=1,cnt(33)), (sv(k,7),k=1,cnt(34)), (lv(k,7),k=1,cnt(35)), (iv(k,8),k=1,cnt(36)), &
      (rv(k,8),k=1,cnt(37)), (dv(k,8),k=1,cnt(38)), (sv(k,8),k=1,cnt(39)), (lv(k,8),k=1,cnt(40)), &
      (iv(k,9),k=1,cnt(41)), (rv(k,9),k=1,cnt(42)), (dv(k,9),k=1,cnt(43)), (sv(k,9),k=1,cnt(44)), &
      (lv(k,9),k=1,cnt(45)), (iv(k,10),k=1,cnt(46)), (rv(k,10),k=1,cnt(47)), (dv(k,10),k=1,cnt(48)), &
      (sv(k,10),k=1,cnt(49)), (lv(k,10),k=1,cnt(50)), (iv(k,11),k=1,cnt(51)), (rv(k,11),k=1,cnt(52)), &
      (dv(k,11),k=1,cnt(53)), (sv(k,11),k=1,cnt(54)), (lv(k,11),k=1,cnt(55)), (iv(k,12),k=1,cnt(56)), &
      (rv(k,12),k=1,cnt(57)), (dv(k,12),k=1,cnt(58)), (sv(k,12),k=1,cnt(59)), (lv(k,12),k=1,cnt(60))
    end if
    if (ios < 0) then
      write(20, '(a)') '!END'
      cycle
    else if (ios > 0) then
      write(20, '(a)') '!ERR'
      cycle
    end if
    do s = 1, nslot
      c = (s - 1) / 5 + 1
      do j = 1, cnt(s)
        select case (kinds(mod(s - 1, 5) + 1))
        case ('I')
          write(20, '(i0)') iv(j, c)
        case ('R')
          write(20, '(i0)') transfer(rv(j, c), 1)
        case ('D')
          write(20, '(i0)') transfer(dv(j, c), 1_8)
        case ('S')
          write(20, '(a)') '[' // sv(j, c) // ']'
        case ('L')
          write(20, '(l1)') lv(j, c)
        end select
      end do
    end do
  end do
  close(20)
end program format_read
