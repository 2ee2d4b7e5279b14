# Keys that are quoted strings: the empty one, one with blanks and one with a line end.
graph [
  node [ id 0 "" "x" "two words" "y" ]
  node [ id 1 "line
end" 3 ]
  edge [ source 0 target 1 "" 2.5 ]
]
