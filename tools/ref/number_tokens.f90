! Reference for the number readers: how the decimal edit forms read single tokens.
! A real token is read in the exponent form (ew.0) when it holds an "e", in the double form
! (dw.0) when it holds a "d", else in the fixed-point form (fw.0) after a "." is appended when
! it has none; an integer token in iw. w is the token's width. The fraction reader takes the
! token into 15 characters, right-justifies it with a "." appended when it has none, and reads
! f15.0.
! Each output line: kind (r real, f fraction reader, i integer), the token, 1 when it read
! (iostat 0) else 0, the value.
! Build and run from the repository top:
!   gfortran tools/ref/number_tokens.f90 -o /tmp/number_tokens && /tmp/number_tokens > tests/data/ref/number_tokens.txt
program number_tokens
  implicit none
  character(len=16), parameter :: reals(*) = [character(len=16) :: &
    '12', '-12', '+5.', '-.5', '.5', '5.', '.', '-', '+', '1.5e-3', '1.5e3', '1e+5', '1.e2', &
    '2.5d-1', '1d2', 'e5', '-e5', '1e', '1.5e+', '1e2.5', '.e', 'e', 'd', '1..', '0x1', 'abc', &
    '1.2.3', '3.14159265', '-0', '0.000001', '1e-30', '+0012', '12a']
  character(len=16), parameter :: ints(*) = [character(len=16) :: &
    '12', '-3', '+4', '0', '-0', '+', '-', '1.5', '1e2', 'x', '2147483647', '-2147483648', &
    '2147483648', '007', '1a']
  character(len=20) :: fm, tok
  character(len=15) :: field
  integer :: i, ios, w, iv
  real :: x
  do i = 1, size(reals)
    tok = reals(i)
    w = len_trim(tok)
    if (index(tok(1:w), 'e') > 0) then
      write(fm, '(a,i0,a)') '(e', w, '.0)'
    else if (index(tok(1:w), 'd') > 0) then
      write(fm, '(a,i0,a)') '(d', w, '.0)'
    else
      if (index(tok(1:w), '.') == 0) then
        w = w + 1
        tok(w:w) = '.'
      end if
      write(fm, '(a,i0,a)') '(f', w, '.0)'
    end if
    x = 0
    read(tok(1:w), fm, iostat=ios) x
    if (ios /= 0) x = 0
    write(*, '(a,1x,a,1x,i1,1x,es17.9)') 'r', trim(reals(i)), merge(1, 0, ios == 0), x
    tok = reals(i)
    w = len_trim(tok)
    if (index(tok(1:w), '.') == 0) then
      w = w + 1
      tok(w:w) = '.'
    end if
    field = repeat(' ', 15 - w) // tok(1:w)
    x = 0
    read(field, '(f15.0)', iostat=ios) x
    if (ios /= 0) x = 0
    write(*, '(a,1x,a,1x,i1,1x,es17.9)') 'f', trim(reals(i)), merge(1, 0, ios == 0), x
  end do
  do i = 1, size(ints)
    tok = ints(i)
    w = len_trim(tok)
    write(fm, '(a,i0,a)') '(i', w, ')'
    iv = 0
    read(tok(1:w), fm, iostat=ios) iv
    if (ios /= 0) iv = 0
    write(*, '(a,1x,a,1x,i1,1x,i12)') 'i', trim(ints(i)), merge(1, 0, ios == 0), iv
  end do
end program number_tokens
