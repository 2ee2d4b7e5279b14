graph [ node [ id 0 graphics [ y -0.0001 ] ] ]
