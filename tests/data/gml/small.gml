graph [
directed 1
version 2
node [
id 0
label "say \"hi\""
graphics [
x -12.250
y 0.500
z 0.000
h 1.000
w 1.000
d 1.000
type "rectangle"
width 0.12
fill "#0a141e"
outline "#000000"
     ]
]
node [
id 1
label "a\\b"
weight 2.5
flag true
count 7
graphics [
x 3.000
y 4.000
z 5.000
h 30.000
w 10.000
d 1.000
type "rectangle"
width 0.12
fill "#FF8000"
outline "#000000"
     ]
]
graph [
node [ id 0 label "inner" ]
edge [ source 0 target 0 ]
]
edge [
source 0
target 1
id 0
label "e"
graphics [
type "line"
arrow "last"
width 0.1
Line [
point [
x -12.250
y 0.500
z 0.000
]
point [
x 7.000
y 8.000
z 9.000
]
point [
x 3.000
y 4.000
z 5.000
]
]
]
]
edge [ source 1 target 0 graphics [ Line [ ] ] ]
]
