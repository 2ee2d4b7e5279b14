graph [
  directed 1
  node [
    id 0
    label "a"
    weight +INF
  ]
  node [
    id 1
    label "b"
    weight -INF
  ]
  node [
    id 2
    label "c"
    weight NAN
  ]
  node [
    id 3
    label "d"
    weight 1.5
  ]
  node [
    id 4
    label "e"
    weight -0.25
  ]
  edge [
    source 0
    target 1
  ]
  edge [
    source 2
    target 3
  ]
]
