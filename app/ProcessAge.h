#pragma once
// How long ago this process was created, by the system's clock: the program's entry
// takes it as its first act, so the support log says how long the system took to start
// the process (loader, libraries, static initialisation) before the program ran at all.

// Seconds since the process's creation; -1 when the system does not say.
double ProcessAgeSeconds();
