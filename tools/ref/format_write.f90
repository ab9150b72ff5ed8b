! Writes the reference table of the formatted-record writer: every case of the case list
! is written by gfortran under its format, each record followed by "|".
! Items come in slots (integer, real(4), real(8), character, logical, repeated 12 times);
! an empty slot adds nothing to the list, so any order of item kinds fits one statement.
program format_write
  implicit none
  integer, parameter :: nslot = 60, maxn = 40
  integer :: cnt(nslot), pairs(2 * nslot), nused, iv(maxn, 12), ibits(maxn), ios, id, slen, s, c, j, k
  integer(8) :: dbits(maxn)
  real :: rv(maxn, 12)
  double precision :: dv(maxn, 12)
  logical :: lv(maxn, 12)
  character(len=:), allocatable :: sv(:, :)
  character(len=400) :: line, fmt
  character(len=1) :: kinds(5) = ['I', 'R', 'D', 'S', 'L']

  open(10, file='format_write_cases.txt', status='old', action='read')
  open(20, file='format_write.raw', status='replace', action='write')
  do
    read(10, '(a)', iostat=ios) line
    if (ios /= 0) exit
    if (line(1:2) /= '@ ') cycle
    read(line(3:), *) id, slen
    read(10, '(a)') fmt
    read(10, *) nused, pairs(1:2 * nused)
    cnt = 0
    do j = 1, nused
      cnt(pairs(2 * j - 1)) = pairs(2 * j)
    end do
    if (allocated(sv)) deallocate(sv)
    allocate(character(len=slen) :: sv(maxn, 12))
    do s = 1, nslot
      if (cnt(s) == 0) cycle
      c = (s - 1) / 5 + 1
      select case (kinds(mod(s - 1, 5) + 1))
      case ('I')
        read(10, *) iv(1:cnt(s), c)
      case ('R')
        read(10, *) ibits(1:cnt(s))
        do j = 1, cnt(s)
          rv(j, c) = transfer(ibits(j), 1.0)
        end do
      case ('D')
        read(10, *) dbits(1:cnt(s))
        do j = 1, cnt(s)
          dv(j, c) = transfer(dbits(j), 1.0d0)
        end do
      case ('S')
        do j = 1, cnt(s)
          read(10, '(a)') line
          sv(j, c) = line(2:1 + slen)
        end do
      case ('L')
        read(10, *) lv(1:cnt(s), c)
      end select
    end do
    write(20, '(a,i0)') '@@@ ', id
    write(20, trim(fmt), iostat=ios) &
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
    if (ios /= 0) write(20, '(a)') '!ERR'
  end do
  close(20)
end program format_write
