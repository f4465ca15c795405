#pragma once

#include <cstdint>

// The collections' quicksort over the positions L..R: Compare(I, J) compares the
// elements at two positions (negative, 0 or positive), Exchange(I, J) swaps them.
// Not stable: equal elements end in an order of the algorithm's own, the same for
// every list sorted with it. Tables that left the collection framework sort with it
// too, so what they write sorted (the logger's CSV export, whose value sets of one
// record share a time) keeps the order it always had.
template <class TCompare, class TExchange>
void QuickSortPositions(int32_t L, int32_t R, TCompare &&Compare, TExchange &&Exchange)
{
    int32_t I;
    do {
        I = L;
        int32_t J = R;
        int32_t P = (L + R) / 2;
        do {
            // Bounded scans: a comparison that is no order must not walk off the range.
            while (I < R && Compare(I, P) < 0)
                ++I;
            while (J > L && Compare(J, P) > 0)
                --J;
            if (I <= J) {
                if (I != J)
                    Exchange(I, J);
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J)
            QuickSortPositions(L, J, Compare, Exchange);
        L = I;
    } while (I < R);
}
