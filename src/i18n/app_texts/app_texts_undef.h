// Ends one pass over app_texts.def: every text macro is undefined again. Included, without an
// include guard, after each pass (see app_localizations.h).

#undef VELMORA_TEXT
#undef VELMORA_TEXT1
#undef VELMORA_TEXT2
#undef VELMORA_PLURAL
#undef VELMORA_PLURAL1
#undef VELMORA_LABEL_PLURAL
