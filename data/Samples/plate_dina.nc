%
(QUARN sample program, style dina: plate with pocket and bores)
(Werkzeug 1: Planfräser D40, Werkzeug 2: Schaftfräser D10, Werkzeug 3: Bohrer D6)
N10 G90 G17 G40 G21
N20 T1 M6 (face mill)
N30 S1200 M3
N40 G0 X-25 Y0 Z5
N50 G1 Z0 F500
N60 X125 F1200
N70 Y40
N80 X-25
N90 Y80
N100 X125
N110 G0 Z20
N120 T2 M6 (end mill)
N130 S6000 M3
N140 G0 X30 Y40 Z2
N150 G1 Z-2 F150
N160 G2 X50 Y40 I10 J0 F600 (half circle, centre by I J)
N170 G2 X30 Y40 R10 (back, centre by R)
N180 G1 X20
N190 G3 X20 Y40 I20 J0 (full circle)
N200 G1 X30 Y40
N210 G3 X40 Y50 R10 (quarter arc)
N220 G3 X30 Y40 R-10 (three quarters back)
N230 G0 Z5
N240 G0 X80 Y40
N250 G1 Z0 F150
N260 G2 X80 Y40 Z-1 I8 J0 (helix, one turn)
N270 G2 X80 Y40 Z-2 I8 J0
N280 G2 X96 Y40 Z-2.5 I8 J0 (half turn down)
N290 G0 Z20
N300 T3 M6 (drill)
N310 S2500 M3
N320 G0 X10 Y10 Z2
N330 G91 G1 Z-12 F100 (incremental)
N340 G0 Z12
N350 X80
N360 G1 Z-12
N370 G0 Z12
N380 G90 G0 X10 Y70
N390 G1 Z-10
N400 G0 Z20
N410 M30
%
