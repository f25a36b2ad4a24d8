#pragma once

/** Counts calls of the global operator new (every form) made by this test program. */
long long allocationCount() noexcept;
