/*
 * Clears by assigning a default-built record, so the member initialisers define the empty state.
 */
#include "engine/tag_verify_set.h"

void tagVerifySet::Init() {
  *this = tagVerifySet{};
}

void tagVerifySet::Set(const tagVerifySet& other) {
  *this = other;
}
