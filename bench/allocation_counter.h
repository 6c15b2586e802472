#pragma once

namespace concordix {

// How many times global operator new has run in this program so far.
long HeapAllocationCount();

} // namespace concordix
