#pragma once

// A place to set a breakpoint: callers pass a number that marks a point
// of interest. Does nothing.
inline void PontoDepuracao(int)
{
}
