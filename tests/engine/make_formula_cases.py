#!/usr/bin/env python3
"""Builds tests/fixtures/engine/formula_cases.tsv: formulas with expected
values computed by Gnumeric (ssconvert), not by our engine.

Run: python3 tests/engine/make_formula_cases.py   (needs the gnumeric package)
The fixture holds the input cells ("in" lines) and the cases ("case" lines).
Numbers are written with 15 significant digits; texts as "s:..."; logicals
as "b:TRUE"/"b:FALSE"; errors as they show ("#DIV/0!").
"""
import os, subprocess, tempfile, html, csv, sys

INPUTS = [
    ("Sheet1", "A1", "n", "10"), ("Sheet1", "A2", "n", "20"), ("Sheet1", "A3", "n", "30"),
    ("Sheet1", "A4", "s", "abc"), ("Sheet1", "A5", "b", "TRUE"), ("Sheet1", "A7", "n", "-5"),
    ("Sheet1", "A8", "n", "2.5"), ("Sheet1", "A9", "n", "0"), ("Sheet1", "A10", "s", "5"),
    ("Sheet1", "B1", "n", "1"), ("Sheet1", "B2", "n", "2"), ("Sheet1", "B3", "n", "3"),
    ("Sheet1", "B4", "n", "4"), ("Sheet1", "B5", "n", "5"),
    ("Sheet1", "C1", "s", "apple"), ("Sheet1", "C2", "s", "banana"), ("Sheet1", "C3", "s", "cherry"),
    ("Sheet1", "C4", "s", "Apple"),
    ("Sheet1", "D1", "n", "100"), ("Sheet1", "D2", "n", "200"), ("Sheet1", "D3", "n", "300"),
    ("Sheet1", "E1", "s", "x"), ("Sheet1", "E2", "s", "y"), ("Sheet1", "E3", "s", "z"),
    ("Sheet1", "F1", "n", "45306"), ("Sheet1", "F2", "n", "45351.75"),
    ("Sheet1", "G1", "n", "3"), ("Sheet1", "G2", "n", "1"), ("Sheet1", "G3", "n", "4"),
    ("Sheet1", "G4", "n", "1"), ("Sheet1", "G5", "n", "5"), ("Sheet1", "G6", "n", "9"),
    ("Sheet1", "H1", "n", "2"), ("Sheet1", "H2", "n", "7"), ("Sheet1", "H3", "n", "1"),
    ("Sheet1", "H4", "n", "8"), ("Sheet1", "H5", "n", "2"), ("Sheet1", "H6", "n", "8"),
    ("Sheet1", "I1", "s", "  lots   of   space  "), ("Sheet1", "I2", "s", "Hello World"),
    ("Sheet1", "I3", "e", "#N/A"), ("Sheet1", "I4", "s", "2024-03-05"),
    ("Sheet2", "A1", "n", "7"), ("Sheet2", "B2", "s", "hello"),
]

CASES = r'''
arith.add|=1+2
arith.precedence|=2+3*4
arith.parens|=(2+3)*4
arith.power_left|=2^3^2
arith.neg_power|=-2^2
arith.neg_paren_power|=-(2^2)
arith.percent|=50%
arith.percent_mul|=200*10%
arith.div|=7/2
arith.div0|=1/0
arith.div_empty|=A1/A6
arith.text_number|=A10*2
arith.text_bad|=A4+1
arith.bool_add|=A5+1
arith.empty_is_zero|=A6+5
arith.unary_plus|=+A1
arith.double_neg|=--A1
arith.concat|="a"&"b"&1
arith.concat_num|=1.5&"x"
arith.concat_bool|=TRUE&"x"
arith.err_prop_left|=A1/0+A4
arith.err_prop_right|=A4+1/0
arith.big|=1E+300*10
arith.small|=1E-300/1E+300
arith.sub_prec|=10-2-3
arith.pow_frac|=4^0.5
arith.pow_neg_base|=(-8)^(1/3)
arith.zero_pow_zero|=0^0
cmp.eq|=A1=10
cmp.ne|=A1<>10
cmp.lt_text|="a"<"b"
cmp.text_case|="abc"="ABC"
cmp.num_text|=1<"a"
cmp.text_bool|="z"<TRUE
cmp.empty_zero|=A6=0
cmp.empty_text|=A6=""
cmp.ge|=A2>=20
cmp.le|=A3<=29
cmp.concat_prec|="1"&"2"=12
cmp.concat_prec2|="1"&"2"="12"
cmp.err|=A1/0=1
ref.abs|=$A$1+A$2+$A3
ref.range_sum|=SUM(A1:A3)
ref.sheet|=Sheet2!A1*2
ref.sheet_text|=Sheet2!B2
ref.colon_op|=SUM(A1:A2:A3)
sum.basic|=SUM(A1:A10)
sum.direct_text|=SUM("3",4)
sum.direct_bool|=SUM(TRUE,1)
sum.direct_bad|=SUM("x",1)
sum.with_error|=SUM(A1,I3)
sum.multi|=SUM(A1:A3,B1:B5,100)
sum.array|=SUM({1,2;3,4})
sum.empty|=SUM(A6)
avg.basic|=AVERAGE(A1:A3)
avg.mixed|=AVERAGE(A1:A10)
avg.empty|=AVERAGE(A6)
avg.a|=AVERAGEA(A1:A5)
count.basic|=COUNT(A1:A10)
count.direct|=COUNT(1,"2","x",TRUE)
counta.basic|=COUNTA(A1:A10)
countblank.basic|=COUNTBLANK(A1:A10)
min.basic|=MIN(A1:A10)
max.basic|=MAX(A1:A10)
min.none|=MIN(C1:C3)
maxa.bool|=MAXA(A5,0.5)
mina.text|=MINA(A1:A4)
median.odd|=MEDIAN(G1:G5)
median.even|=MEDIAN(G1:G6)
mode.basic|=MODE(G1:G6)
mode.none|=MODE(1,2,3)
stdev.basic|=STDEV(G1:G6)
stdevp.basic|=STDEVP(G1:G6)
var.basic|=VAR(G1:G6)
varp.basic|=VARP(G1:G6)
stdev.one|=STDEV(5)
large.2|=LARGE(G1:G6,2)
small.3|=SMALL(G1:G6,3)
large.bad_k|=LARGE(G1:G6,7)
rank.desc|=RANK(4,G1:G6)
rank.asc|=RANK(4,G1:G6,1)
rank.missing|=RANK(2,G1:G6)
percentile.basic|=PERCENTILE(G1:G6,0.3)
quartile.1|=QUARTILE(G1:G6,1)
quartile.3|=QUARTILE(H1:H6,3)
correl.basic|=CORREL(G1:G6,H1:H6)
slope.basic|=SLOPE(H1:H6,G1:G6)
intercept.basic|=INTERCEPT(H1:H6,G1:G6)
forecast.basic|=FORECAST(10,H1:H6,G1:G6)
rsq.basic|=RSQ(H1:H6,G1:G6)
covar.basic|=COVAR(G1:G6,H1:H6)
devsq.basic|=DEVSQ(G1:G6)
avedev.basic|=AVEDEV(G1:G6)
geomean.basic|=GEOMEAN(G1:G6)
harmean.basic|=HARMEAN(G1:G6)
geomean.neg|=GEOMEAN(1,-1)
normsdist.basic|=NORMSDIST(1)
normdist.pdf|=NORMDIST(1,0,1,FALSE)
normdist.cdf|=NORMDIST(42,40,1.5,TRUE)
normsinv.basic|=NORMSINV(0.975)
norminv.basic|=NORMINV(0.9,10,2)
standardize.basic|=STANDARDIZE(42,40,1.5)
sumif.gt|=SUMIF(A1:A3,">15")
sumif.range|=SUMIF(G1:G6,">2",H1:H6)
sumif.eq_num|=SUMIF(G1:G6,1,H1:H6)
sumif.text|=SUMIF(C1:C4,"apple",D1:D4)
sumif.wild|=SUMIF(C1:C4,"b*",D1:D4)
sumif.ne|=SUMIF(G1:G6,"<>1")
countif.gt|=COUNTIF(G1:G6,">3")
countif.eq|=COUNTIF(G1:G6,1)
countif.text|=COUNTIF(C1:C4,"apple")
countif.wild_q|=COUNTIF(C1:C4,"?pple")
countif.wild_star|=COUNTIF(C1:C4,"*an*")
countif.ne_text|=COUNTIF(C1:C4,"<>apple")
countif.le|=COUNTIF(G1:G6,"<=3")
countif.str_num|=COUNTIF(G1:G6,"4")
countif.blank|=COUNTIF(A1:A10,"")
averageif.basic|=AVERAGEIF(G1:G6,">2")
averageif.none|=AVERAGEIF(G1:G6,">100")
sumifs.basic|=SUMIFS(H1:H6,G1:G6,">1",H1:H6,"<8")
countifs.basic|=COUNTIFS(G1:G6,">1",H1:H6,">2")
averageifs.basic|=AVERAGEIFS(H1:H6,G1:G6,">=3")
sumproduct.basic|=SUMPRODUCT(G1:G6,H1:H6)
sumproduct.three|=SUMPRODUCT(B1:B3,D1:D3,G1:G3)
sumproduct.bad_shape|=SUMPRODUCT(G1:G6,H1:H5)
sumsq.basic|=SUMSQ(1,2,3)
product.basic|=PRODUCT(B1:B5)
abs.neg|=ABS(-3.5)
sqrt.basic|=SQRT(16)
sqrt.neg|=SQRT(-1)
pi.basic|=PI()
round.half|=ROUND(2.5,0)
round.neg_half|=ROUND(-2.5,0)
round.2675|=ROUND(2.675,2)
round.neg_digits|=ROUND(1234.567,-2)
round.small|=ROUND(1.005,2)
roundup.basic|=ROUNDUP(3.2,0)
roundup.neg|=ROUNDUP(-3.2,0)
rounddown.basic|=ROUNDDOWN(3.9,0)
rounddown.neg|=ROUNDDOWN(-3.9,0)
roundup.digits|=ROUNDUP(3.14159,3)
trunc.basic|=TRUNC(8.9)
trunc.neg|=TRUNC(-8.9)
trunc.digits|=TRUNC(3.14159,2)
int.pos|=INT(8.9)
int.neg|=INT(-8.9)
mod.basic|=MOD(10,3)
mod.neg_num|=MOD(-10,3)
mod.neg_div|=MOD(10,-3)
mod.zero|=MOD(5,0)
mod.frac|=MOD(5.5,2)
quotient.basic|=QUOTIENT(-10,3)
power.basic|=POWER(2,10)
power.zero_zero|=POWER(0,0)
exp.one|=EXP(1)
ln.basic|=LN(10)
ln.zero|=LN(0)
log.default|=LOG(1000)
log.base|=LOG(8,2)
log10.basic|=LOG10(0.001)
sign.neg|=SIGN(-7)
sign.zero|=SIGN(0)
ceiling.basic|=CEILING(2.3,1)
ceiling.sig|=CEILING(7,5)
ceiling.neg|=CEILING(-2.5,-2)
ceiling.mixed|=CEILING(2.5,-1)
floor.basic|=FLOOR(7.9,2)
floor.neg|=FLOOR(-2.5,-2)
mround.basic|=MROUND(10,3)
mround.half|=MROUND(7.5,5)
even.basic|=EVEN(1.5)
even.neg|=EVEN(-1)
odd.basic|=ODD(2)
odd.neg|=ODD(-1.5)
fact.basic|=FACT(5)
fact.zero|=FACT(0)
fact.neg|=FACT(-1)
combin.basic|=COMBIN(8,2)
permut.basic|=PERMUT(5,3)
gcd.basic|=GCD(24,36,60)
lcm.basic|=LCM(4,6,10)
sin.basic|=SIN(PI()/6)
cos.basic|=COS(0)
tan.basic|=TAN(PI()/4)
asin.basic|=ASIN(1)
acos.basic|=ACOS(-1)
atan.basic|=ATAN(1)
atan2.basic|=ATAN2(1,1)
atan2.zero|=ATAN2(0,0)
sinh.basic|=SINH(1)
cosh.basic|=COSH(1)
tanh.basic|=TANH(0.5)
degrees.basic|=DEGREES(PI())
radians.basic|=RADIANS(180)
roman.basic|=ROMAN(1999)
hex2dec.basic|=HEX2DEC("FF")
dec2bin.basic|=DEC2BIN(10)
dec2hex.places|=DEC2HEX(255,4)
bin2dec.basic|=BIN2DEC("1010")
oct2dec.basic|=OCT2DEC("17")
sqrtpi.basic|=SQRTPI(1)
if.true|=IF(A1>5,"big","small")
if.false|=IF(A1>50,"big","small")
if.no_else|=IF(A1>50,"big")
if.text_cond|=IF(A4,1,2)
if.num_cond|=IF(0,1,2)
if.nested|=IF(A1>25,"a",IF(A1>5,"b","c"))
if.error_cond|=IF(1/0,1,2)
and.basic|=AND(TRUE,A1>5)
and.false|=AND(TRUE,FALSE)
and.range|=AND(B1:B5)
or.basic|=OR(FALSE,A1>5)
or.all_false|=OR(FALSE,0)
xor.basic|=XOR(TRUE,TRUE,TRUE)
not.basic|=NOT(A1>5)
not.num|=NOT(0)
iferror.err|=IFERROR(1/0,"oops")
iferror.ok|=IFERROR(A1*2,"oops")
iferror.na|=IFERROR(I3,0)
ifna.na|=IFNA(I3,"missing")
ifna.other|=IFNA(1/0,"missing")
true.fn|=TRUE()
choose.basic|=CHOOSE(2,"a","b","c")
choose.out|=CHOOSE(4,"a","b","c")
isblank.yes|=ISBLANK(A6)
isblank.no|=ISBLANK(A1)
isnumber.yes|=ISNUMBER(A1)
isnumber.textnum|=ISNUMBER(A10)
istext.yes|=ISTEXT(A4)
isnontext.yes|=ISNONTEXT(A1)
islogical.yes|=ISLOGICAL(A5)
iserror.yes|=ISERROR(I3)
iserr.na|=ISERR(I3)
iserr.div|=ISERR(1/0)
isna.yes|=ISNA(I3)
isref.yes|=ISREF(A1)
isref.no|=ISREF(1)
iseven.yes|=ISEVEN(4)
isodd.yes|=ISODD(-3)
na.fn|=NA()
type.num|=TYPE(1)
type.text|=TYPE("a")
type.bool|=TYPE(TRUE)
type.err|=TYPE(1/0)
errortype.div|=ERROR.TYPE(1/0)
errortype.na|=ERROR.TYPE(I3)
n.text|=N("abc")
n.bool|=N(TRUE)
left.basic|=LEFT("Spreadsheet",6)
left.default|=LEFT("abc")
left.over|=LEFT("abc",10)
right.basic|=RIGHT("Spreadsheet",5)
mid.basic|=MID("Spreadsheet",3,4)
mid.past|=MID("abc",5,2)
mid.bad|=MID("abc",0,2)
len.basic|=LEN("hello")
len.empty|=LEN(A6)
len.num|=LEN(12.5)
find.basic|=FIND("l","hello")
find.start|=FIND("l","hello",4)
find.case|=FIND("L","hello")
find.missing|=FIND("z","hello")
search.case|=SEARCH("L","hello")
search.wild|=SEARCH("l*o","hello")
substitute.all|=SUBSTITUTE("a-b-c","-","+")
substitute.inst|=SUBSTITUTE("a-b-c","-","+",2)
substitute.none|=SUBSTITUTE("abc","x","y")
replace.basic|=REPLACE("abcdef",2,3,"XY")
upper.basic|=UPPER("MiXed 1")
lower.basic|=LOWER("MiXed 1")
proper.basic|=PROPER("hello wORLD-foo bar2baz")
trim.basic|=TRIM(I1)
concatenate.basic|=CONCATENATE("a",1,TRUE)
rept.basic|=REPT("ab",3)
rept.zero|=REPT("ab",0)
exact.same|=EXACT("abc","abc")
exact.case|=EXACT("abc","ABC")
value.basic|=VALUE("12.5")
value.percent|=VALUE("50%")
value.bad|=VALUE("abc")
value.thousands|=VALUE("1,234")
text.fixed|=TEXT(1234.567,"0.00")
text.thousands|=TEXT(1234567.891,"#,##0.00")
text.percent|=TEXT(0.256,"0.0%")
text.date_iso|=TEXT(F1,"YYYY-MM-DD")
text.date_us|=TEXT(F1,"MM/DD/YYYY")
text.date_long|=TEXT(F1,"dddd, mmmm d, yyyy")
text.time_ampm|=TEXT(F2,"h:mm AM/PM")
text.time_24|=TEXT(F2,"hh:mm:ss")
text.sci|=TEXT(12345,"0.00E+00")
text.neg_section|=TEXT(-5,"0;(0)")
text.zero_section|=TEXT(0,"0;-0;""zero""")
text.leading_zeros|=TEXT(42,"00000")
text.hash|=TEXT(0.5,"#.##")
text.mon|=TEXT(F1,"mmm yy")
text.general|=TEXT(1/3,"General")
fixed.basic|=FIXED(1234.567,1)
fixed.nocomma|=FIXED(1234.567,2,TRUE)
fixed.neg_dec|=FIXED(1234.567,-2)
char.basic|=CHAR(65)
code.basic|=CODE("A")
clean.basic|=CLEAN("a"&CHAR(9)&"b")
t.text|=T("abc")
t.num|=T(1)
date.basic|=DATE(2024,1,15)
date.month_over|=DATE(2024,14,1)
date.day_over|=DATE(2024,1,32)
date.month_zero|=DATE(2024,0,1)
date.day_neg|=DATE(2024,3,0)
date.leap|=DATE(2024,2,29)
date.two_digit|=DATE(99,1,1)
year.basic|=YEAR(F1)
month.basic|=MONTH(F2)
day.basic|=DAY(F2)
hour.basic|=HOUR(F2)
minute.basic|=MINUTE(0.5104166667)
second.basic|=SECOND(TIME(1,2,3))
time.basic|=TIME(12,30,0)
time.over|=TIME(25,0,0)
weekday.default|=WEEKDAY(F1)
weekday.type2|=WEEKDAY(F1,2)
weekday.type3|=WEEKDAY(F1,3)
datevalue.iso|=DATEVALUE("2024-03-05")
datevalue.cell|=DATEVALUE(I4)
timevalue.basic|=TIMEVALUE("18:30")
edate.basic|=EDATE(F1,1)
edate.eom|=EDATE(DATE(2024,1,31),1)
eomonth.basic|=EOMONTH(F1,0)
eomonth.back|=EOMONTH(F1,-2)
days360.basic|=DAYS360(DATE(2024,1,30),DATE(2024,3,31))
datedif.y|=DATEDIF(DATE(2000,5,20),F1,"Y")
datedif.m|=DATEDIF(DATE(2000,5,20),F1,"M")
datedif.d|=DATEDIF(DATE(2024,1,1),F1,"D")
datedif.ym|=DATEDIF(DATE(2000,5,20),F1,"YM")
networkdays.basic|=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31))
workday.basic|=WORKDAY(DATE(2024,1,5),3)
weeknum.basic|=WEEKNUM(F1)
date.sub|=DATE(2024,3,1)-DATE(2024,2,1)
vlookup.exact|=VLOOKUP("banana",C1:D4,2,FALSE)
vlookup.case|=VLOOKUP("APPLE",C1:D4,2,FALSE)
vlookup.missing|=VLOOKUP("kiwi",C1:D4,2,FALSE)
vlookup.approx|=VLOOKUP(250,D1:E3,2,TRUE)
vlookup.approx_low|=VLOOKUP(50,D1:E3,2)
vlookup.approx_high|=VLOOKUP(1000,D1:E3,2)
vlookup.bad_col|=VLOOKUP(100,D1:E3,3,FALSE)
vlookup.zero_col|=VLOOKUP(100,D1:E3,0,FALSE)
vlookup.wild|=VLOOKUP("ch*",C1:D4,2,FALSE)
hlookup.basic|=HLOOKUP(2,B1:B5,3,FALSE)
hlookup.row|=HLOOKUP("y",{"x","y","z";1,2,3},2,FALSE)
lookup.basic|=LOOKUP(250,D1:D3,E1:E3)
match.exact|=MATCH("cherry",C1:C4,0)
match.approx|=MATCH(250,D1:D3,1)
match.approx_default|=MATCH(300,D1:D3)
match.desc|=MATCH(250,{300,200,100},-1)
match.missing|=MATCH("kiwi",C1:C4,0)
match.wild|=MATCH("b*",C1:C4,0)
index.basic|=INDEX(C1:D4,2,2)
index.row_only|=INDEX(D1:D3,3)
index.array|=INDEX({1,2;3,4},2,1)
index.out|=INDEX(D1:D3,4)
index.sum|=SUM(INDEX(D1:E3,0,1))
index.range_end|=SUM(D1:INDEX(D1:D3,2))
row.ref|=ROW(B7)
column.ref|=COLUMN(D2)
rows.range|=ROWS(A1:C7)
columns.range|=COLUMNS(A1:C7)
rows.array|=ROWS({1,2;3,4;5,6})
offset.basic|=SUM(OFFSET(A1,1,0,2,1))
offset.single|=OFFSET(D1,2,0)
offset.bad|=OFFSET(A1,-1,0)
indirect.basic|=INDIRECT("D2")
indirect.sheet|=INDIRECT("Sheet2!A1")
indirect.range|=SUM(INDIRECT("B1:B3"))
indirect.bad|=INDIRECT("not a ref")
address.basic|=ADDRESS(2,3)
address.rel|=ADDRESS(2,3,4)
address.mixed|=ADDRESS(5,28,2)
pmt.basic|=PMT(0.05/12,360,200000)
pmt.zero_rate|=PMT(0,12,1200)
pmt.begin|=PMT(0.06/12,60,-20000,0,1)
pv.basic|=PV(0.08/12,240,-500)
fv.basic|=FV(0.06/12,120,-100,-1000)
fv.zero_rate|=FV(0,10,-100)
nper.basic|=NPER(0.01,-100,1000)
rate.basic|=RATE(48,-200,8000)
npv.basic|=NPV(0.1,-10000,3000,4200,6800)
irr.basic|=IRR({-70000,12000,15000,18000,21000,26000})
ipmt.basic|=IPMT(0.1/12,1,36,8000)
ppmt.basic|=PPMT(0.1/12,1,24,2000)
sln.basic|=SLN(30000,7500,10)
syd.basic|=SYD(30000,7500,10,1)
effect.basic|=EFFECT(0.0525,4)
nominal.basic|=NOMINAL(0.053543,4)
err.name_fn|=NOSUCHFN(1)
err.name|=nosuchname+1
err.ref_literal|=#REF!+1
err.na_literal|=#N/A
err.value_in_sum|=SUM(A4:A5,"x")
err.propagate_fn|=ROUND(1/0,2)
err.propagate_concat|="a"&I3
err.div_in_avg|=AVERAGE(A1,1/0)
err.abs_text|=ABS("abc")
err.sqrt_err|=SQRT(I3)
err.left_neg|=LEFT("abc",-1)
err.date_neg|=DATE(-1,1,1)
array.sum_mul|=SUMPRODUCT((G1:G6>2)*H1:H6)
array.sum_cond|=SUMPRODUCT((C1:C4="apple")*1)
array.const_mul|=SUM({1,2,3}*2)
misc.nested_fn|=ROUND(AVERAGE(G1:G6)*SQRT(4),3)
misc.long_concat|=LEN(REPT("a",100)&REPT("b",50))
misc.counts|=COUNT(G1:H6)+COUNTA(C1:C4)
misc.max_minus_min|=MAX(G1:G6)-MIN(G1:G6)
misc.cond_sum|=SUM(IF(A1>5,D1,0),D2)
misc.text_math|=VALUE(LEFT("123abc",3))+1
misc.upper_concat|=UPPER(C1)&"-"&LOWER(C4)
misc.date_parts|=YEAR(F1)*10000+MONTH(F1)*100+DAY(F1)
misc.choose_index|=INDEX(D1:D3,MATCH("y",E1:E3,0))
misc.bool_math|=TRUE+TRUE
misc.neg_percent|=-5%
misc.percent_power|=2^50%
misc.space_args|=SUM( 1 , 2 )
misc.lower_fn|=sum(1,2)
misc.sheet_sum|=SUM(Sheet2!A1,A1)
misc.round_neg|=ROUND(-1.5,0)
misc.int_big|=INT(1E+15+0.5)
misc.mod_big|=MOD(1E+10,7)
misc.nested_if_and|=IF(AND(A1>5,A2<25),"in","out")
misc.countif_ref_crit|=COUNTIF(G1:G6,">"&G1)
misc.sumif_date|=SUMIF(F1:F2,">"&DATE(2024,2,1))
misc.lookup_text_num|=MATCH(5,G1:G6,0)
misc.text_of_text|=TEXT("abc","0.00")
misc.concat_error_left|=(1/0)&"x"
misc.compare_err|=I3=1
misc.minus_zero|=-0
misc.sum_strings_range|=SUM(C1:C4)
sumif.short_sum_range|=SUMIF(G1:G6,">2",H1)
vlookup.whole_cols|=VLOOKUP(250,D:E,2,TRUE)
sumproduct.whole_cols|=SUMPRODUCT(G:G,H:H)
match.whole_col|=MATCH("cherry",C:C,0)
sumifs.whole_cols|=SUMIFS(H:H,G:G,">1")
countifs.whole_cols|=COUNTIFS(G:G,">1",H:H,">1")
more.round_many|=ROUND(123.456789,4)
more.round_neg_many|=ROUND(-0.0005,3)
more.int_neg_small|=INT(-0.5)
more.mod_negatives|=MOD(-7,-3)
more.abs_sum|=ABS(SUM(A7,-10))
more.average_range_text|=AVERAGE(C1:C4,5)
more.max_bools_ref|=MAX(A5,-1)
more.min_direct_text|=MIN("3",5)
more.sum_nested|=SUM(SUM(1,2),SUM(3,4))
more.product_empty_ref|=PRODUCT(A6,2)
more.count_errors|=COUNT(I3,1)
more.counta_errors|=COUNTA(I3,A6,"")
more.concat_numbers|=1&2&3
more.concat_decimal|=0.1+0.2&""
more.compare_decimal|=0.1+0.2=0.3
more.text_compare_lt|="apple"<"Banana"
more.len_unicode|=LEN("héllo")
more.upper_unicode|=UPPER("straße")
more.left_number|=LEFT(12345,2)
more.right_zero|=RIGHT("abc",0)
more.mid_long|=MID("abcdef",2,100)
more.find_empty|=FIND("","abc")
more.search_start|=SEARCH("a","banana",3)
more.substitute_case|=SUBSTITUTE("Aaa","a","b")
more.rept_empty|=REPT("",5)
more.trim_inner|=TRIM("  a  b  ")
more.value_space|=VALUE(" 42 ")
more.value_neg|=VALUE("-1.5e2")
more.value_currency|=VALUE("$1,000")
more.text_thousands_neg|=TEXT(-1234.5,"#,##0.0")
more.text_round_up|=TEXT(2.5,"0")
more.text_pct_round|=TEXT(0.125,"0%")
more.text_sci_neg_exp|=TEXT(0.00012,"0.0E+0")
more.text_date_dd|=TEXT(F1,"dd-mmm-yyyy")
more.text_day_name|=TEXT(F2,"ddd")
more.text_time_secs|=TEXT(TIME(13,5,9),"h:mm:ss AM/PM")
more.text_literal_pct|=TEXT(5,"0""%""")
more.date_serial_math|=DATE(2024,12,31)-DATE(2024,1,1)+1
more.date_from_parts|=DATE(YEAR(F1),MONTH(F1)+1,DAY(F1))
more.weekday_sunday|=WEEKDAY(DATE(2024,1,14))
more.eomonth_feb|=DAY(EOMONTH(DATE(2023,2,10),0))
more.edate_neg|=EDATE(DATE(2024,3,31),-1)
more.hour_frac|=HOUR(0.99999)
more.time_round|=MINUTE(TIME(10,59,60))
more.networkdays_hol|=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,12),DATE(2024,1,1))
more.workday_neg|=WORKDAY(DATE(2024,1,8),-1)
more.if_blank_result|=IF(TRUE,A6)
more.if_missing_false|=IF(FALSE,1,)
more.and_text_range|=AND(C1:C3,TRUE)
more.or_error|=OR(I3,TRUE)
more.not_text|=NOT("TRUE")
more.iferror_nested|=IFERROR(VLOOKUP("kiwi",C1:D4,2,FALSE),IFERROR(1/0,"none"))
more.choose_range|=SUM(CHOOSE(2,A1:A3,B1:B3))
more.vlookup_num_text|=VLOOKUP("5",A1:B10,1,FALSE)
more.vlookup_bool|=VLOOKUP(TRUE,A5:B5,1,FALSE)
more.match_bool|=MATCH(TRUE,A1:A10,0)
more.match_case_blind|=MATCH("APPLE",C1:C4,0)
more.index_col|=INDEX(C1:D4,3,1)
more.index_two_d_row|=SUM(INDEX(G1:H6,2,0))
more.rows_single|=ROWS(A1)
more.columns_whole|=COLUMNS(A:C)
more.row_range|=ROW(B3:B9)
more.offset_resize|=SUM(OFFSET(G1,0,0,3,2))
more.indirect_concat|=INDIRECT("D"&2)+1
more.address_sheet|=ADDRESS(1,1,1,TRUE,"Sheet2")
more.sumproduct_text|=SUMPRODUCT(C1:C4,D1:D4)
more.sumproduct_bool_ops|=SUMPRODUCT((G1:G6>1)*(H1:H6>1))
more.sumif_blank_crit|=SUMIF(A1:A10,"",B1:B10)
more.countif_wild_tilde|=COUNTIF(C1:C4,"~*")
more.countif_bool|=COUNTIF(A1:A10,TRUE)
more.countif_gt_text|=COUNTIF(C1:C4,">b")
more.averageif_text_crit|=AVERAGEIF(C1:C4,"apple",D1:D4)
more.large_dupes|=LARGE({1,5,5,2},2)
more.small_k1|=SMALL(H1:H6,1)
more.median_with_text|=MEDIAN(A1:A5)
more.stdev_pop_one|=STDEVP(5)
more.var_bools_direct|=VAR(1,TRUE,3)
more.pmt_future|=PMT(0.08,10,0,10000)
more.fv_begin|=FV(0.05,3,-100,0,1)
more.npv_range|=NPV(0.05,G1:G6)
more.rate_guess|=RATE(10,-100,800,0,0,0.05)
more.nper_zero_rate|=NPER(0,-100,1000)
more.pv_zero_rate|=PV(0,10,-100)
more.ln_exp|=LN(EXP(3))
more.log_frac|=LOG(0.5,2)
more.power_neg_frac|=POWER(-8,1/3)
more.sqrt_bool|=SQRT(TRUE)
more.fact_frac|=FACT(4.9)
more.combin_zero|=COMBIN(5,0)
more.ceiling_frac|=CEILING(0.234,0.01)
more.floor_zero_sig|=FLOOR(5,0)
more.trunc_neg_digits|=TRUNC(1234.5,-2)
more.roundup_neg_digits|=ROUNDUP(1234.5,-2)
more.rounddown_frac|=ROUNDDOWN(-0.129,2)
more.gcd_zero|=GCD(0,5)
more.lcm_one|=LCM(7)
more.sign_text|=SIGN("-2")
more.dec2bin_neg|=DEC2BIN(-1)
more.hex2dec_neg|=HEX2DEC("FFFFFFFFFF")
more.roman_zero|=ROMAN(0)
more.neg_range_op|=-SUM(A1:A2)
more.percent_of_ref|=A1%
more.percent_twice|=50%%
more.exp_notation|=1.5E+3+2e-1
more.nested_parens_math|=((((1+2))*((3))))
more.long_sum|=SUM(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20)
more.unary_text|=-"3"
more.concat_empty_ref|=A6&"x"
more.eq_empty_empty|=A6=A6
more.compare_bool_num|=TRUE>1
more.sheet_range_sum|=SUM(Sheet2!A1:B2)
more.ref_err_sum|=SUM(#REF!)
more.div_text_zero|=1/"0"
more.istext_number_text|=ISTEXT(A10)
more.isnumber_date|=ISNUMBER(F1)
more.n_date|=N(F1)
more.t_ref_num|=T(A1)
more.type_range|=TYPE(A1:A3)
more.errortype_value|=ERROR.TYPE(#VALUE!)
'''

# Where Gnumeric departs from the behaviour spreadsheet users know from
# Excel (and LibreOffice), the expected value is worked out by hand.
HAND = {
    "sum.direct_text": ("n:7", "text typed as an argument counts as a number"),
    "sum.direct_bool": ("n:2", "a logical typed as an argument counts"),
    "sum.direct_bad": ("#VALUE!", "text that is no number, typed as an argument"),
    "count.direct": ("n:3", "1, \"2\" and TRUE typed as arguments count"),
    "rank.missing": ("#N/A", "the value is not in the list"),
    "text.zero_section": ("s:zero", "third section is for zero"),
    "text.general": ("s:0.333333333", "General shows at most 11 characters"),
    "datedif.y": ("n:23", "20 May 2000 to 15 Jan 2024"),
    "datedif.m": ("n:283", "23 years and 7 whole months"),
    "datedif.d": ("n:14", "1 Jan to 15 Jan"),
    "datedif.ym": ("n:7", "May 20 to Jan 15 of the next year"),
    "index.sum": ("n:600", "row 0 selects the whole column"),
    "err.value_in_sum": ("#VALUE!", "\"x\" typed as an argument"),
    "array.const_mul": ("n:12", "array constants compute element by element"),
    "misc.space_args": ("n:3", "spaces around arguments are allowed"),
    "arith.small": ("n:0", "underflows to zero in double precision"),
    "arith.power_left": ("n:64", "^ groups from the left: (2^3)^2"),
    "sumif.short_sum_range": ("n:13", "the sum range takes the criteria range's shape from H1"),
    "more.min_direct_text": ("n:3", "\"3\" typed as an argument counts as a number"),
    "more.text_literal_pct": ("s:5%", "a quoted percent sign is literal text"),
    "more.index_two_d_row": ("n:8", "column 0 selects the whole row G2:H2"),
    "more.var_bools_direct": ("n:1.33333333333333", "TRUE typed as an argument counts as 1"),
    "more.fact_frac": ("n:24", "the argument is truncated to 4"),
    "more.type_range": ("n:64", "a multi-cell range is an array"),
    "if.text_cond": ("#VALUE!", "a text that is no logical as the condition"),
}

def cell_xml(sheet_cells, row, col, kind, val):
    if kind == "n": return f'<gnm:Cell Row="{row}" Col="{col}" ValueType="40">{val}</gnm:Cell>'
    if kind == "s": return f'<gnm:Cell Row="{row}" Col="{col}" ValueType="60">{html.escape(val)}</gnm:Cell>'
    if kind == "b": return f'<gnm:Cell Row="{row}" Col="{col}" ValueType="20">{val}</gnm:Cell>'
    if kind == "e": return f'<gnm:Cell Row="{row}" Col="{col}" ValueType="50">{val}</gnm:Cell>'
    return f'<gnm:Cell Row="{row}" Col="{col}">{html.escape(val)}</gnm:Cell>'

def a1(ref):
    letters = "".join(c for c in ref if c.isalpha()); digits = ref[len(letters):]
    col = 0
    for ch in letters: col = col * 26 + ord(ch) - 64
    return int(digits) - 1, col - 1

def main():
    cases = [tuple(l.split("|", 1)) for l in CASES.strip().splitlines()]
    sheets = {"Sheet1": [], "Sheet2": []}
    for sheet, ref, kind, val in INPUTS:
        r, c = a1(ref)
        sheets[sheet].append(cell_xml(None, r, c, kind, val))
    # Cases live in column Z (formula) and AA (the value in a canonical form) from row 100 on.
    for i, (name, formula) in enumerate(cases):
        r = 99 + i
        sheets["Sheet1"].append(cell_xml(None, r, 25, "f", formula))
        ref = f"Z{r + 1}"
        canon = (f'=IF(ISERROR({ref}),{ref},IF(ISNUMBER({ref}),"n:"&TEXT({ref},"0.00000000000000E+00"),'
                 f'IF(ISLOGICAL({ref}),"b:"&IF({ref},"TRUE","FALSE"),"s:"&{ref})))')
        sheets["Sheet1"].append(cell_xml(None, r, 26, "f", canon))
    xml = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">',
           '<gnm:SheetNameIndex><gnm:SheetName>Sheet1</gnm:SheetName><gnm:SheetName>Sheet2</gnm:SheetName></gnm:SheetNameIndex>',
           '<gnm:Sheets>']
    for name, cells in sheets.items():
        xml.append(f'<gnm:Sheet><gnm:Name>{name}</gnm:Name><gnm:MaxCol>-1</gnm:MaxCol><gnm:MaxRow>-1</gnm:MaxRow><gnm:Cells>')
        xml.extend(cells)
        xml.append('</gnm:Cells></gnm:Sheet>')
    xml.append('</gnm:Sheets></gnm:Workbook>')
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "cases.gnumeric"); out = os.path.join(tmp, "out.csv")
        open(src, "w").write("\n".join(xml))
        subprocess.run(["ssconvert", src, out], check=True, capture_output=True)
        rows = list(csv.reader(open(out, newline="")))
    lines = ["# Formula cases; expected values computed by Gnumeric (tests/engine/make_formula_cases.py).",
             "# in<TAB>sheet<TAB>cell<TAB>kind<TAB>value   case<TAB>name<TAB>formula<TAB>expected"]
    for sheet, ref, kind, val in INPUTS:
        lines.append("\t".join(["in", sheet, ref, kind, val]))
    for i, (name, formula) in enumerate(cases):
        row = rows[99 + i] if 99 + i < len(rows) else []
        got = row[26] if len(row) > 26 else ""
        if name in HAND:
            got = HAND[name][0]
        lines.append("\t".join(["case", name, formula, got]))
    dest = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "engine", "formula_cases.tsv")
    open(dest, "w").write("\n".join(lines) + "\n")
    print(f"{len(cases)} cases written to {os.path.normpath(dest)}")

if __name__ == "__main__":
    main()
