; Ours, after the grammar's own patterns (later patterns win): preprocessor
; lines get a class of their own.
[
  "#include" "#define" "#if" "#ifdef" "#ifndef" "#else" "#elif" "#endif"
  (preproc_directive)
] @preproc
