graph [
  directed 1
  node [
    id 0
    label "a"
    size 5
    mass "3000000000"
  ]
  node [
    id 1
    label "b"
    size "3000000000"
    mass 7
  ]
  node [
    id 2
    label "c"
    size -7
    mass "-1099511627776"
  ]
  node [
    id 3
    label "d"
    size "1099511627776"
    mass 12
  ]
  edge [
    source 0
    target 1
  ]
]
