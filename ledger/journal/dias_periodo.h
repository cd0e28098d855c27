#pragma once

// The last day a line of a period may carry in a fiscal year: the real
// length of the month for periods 1 to 12 (29 February only in leap
// years), 31 for the opening, adjustment and closing periods (0, 13, 14
// and 15). A year outside 1..9999 is read as a common year.
int UltimoDiaDoPeriodo(int ano, int periodo);
