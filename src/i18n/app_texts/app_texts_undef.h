// Ends one pass over a text definition file: every text macro is undefined again. Included,
// without an include guard, after each pass (see the generated <area>_texts.cpp).

#undef VELMORA_TEXT
#undef VELMORA_TEXT1
#undef VELMORA_TEXT2
#undef VELMORA_PLURAL
#undef VELMORA_PLURAL1
#undef VELMORA_LABEL_PLURAL
