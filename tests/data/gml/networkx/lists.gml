graph [
  directed 1
  node [
    id 0
    label "a"
    scores 1
    scores 2.5
    scores 3
    names "x"
    names "y"
  ]
  node [
    id 1
    label "b"
    scores "_networkx_list_start"
    scores 7
    names "_networkx_list_start"
    names "z"
  ]
  node [
    id 2
    label "c"
    scores 4
    names "w"
  ]
  edge [
    source 0
    target 2
  ]
]
