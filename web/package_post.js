// Appended to the package core's glue, inside its module factory: the
// package's script makes each instance's WebGL context itself and registers
// it with the glue's GL tables.
Module['GL'] = GL;
