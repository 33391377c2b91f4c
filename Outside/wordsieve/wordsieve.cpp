// The word filter library: the game reads its word list (resource 110 of type "TEXT") and calls
// nothing in it.
int wordsieve_placeholder_for_the_linker = 0;
