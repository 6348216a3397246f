// Carries a shared precompiled header.
