# A frozen render thread would hang the suite: fail it instead.
set_tests_properties(${suite} PROPERTIES TIMEOUT 300)
