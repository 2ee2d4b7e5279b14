graph [
  directed 1
  node [
    id 0
    label "a"
    rank 0
  ]
  node [
    label "b"
    rank 1
    id 1
  ]
  node [
    id 2
    label "c"
    rank 2
  ]
  node [
    id 3
    label "d"
    rank 3
  ]
  edge [
    source 0
    target 1
  ]
  edge [
    source 1
    target 2
  ]
  edge [
    source 2
    target 0
  ]
  edge [
    source 3
    target 3
  ]
]
