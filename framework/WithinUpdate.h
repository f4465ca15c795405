#pragma once

// Runs Body between Target's BeginUpdate and EndUpdate, so that the changes inside
// report as one; the update closes also when Body throws.
template <class TTarget, class F>
void WithinUpdate(TTarget &Target, F &&Body)
{
    Target.BeginUpdate();
    try {
        Body();
    } catch (...) {
        Target.EndUpdate();
        throw;
    }
    Target.EndUpdate();
}
