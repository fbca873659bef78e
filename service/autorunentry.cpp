#include "autorunentry.h"

AutorunEntry::AutorunEntry() { }
AutorunEntry::~AutorunEntry() { }
void AutorunEntry::setEnabled(bool) { }
bool AutorunEntry::isEnabled() const { return false; }
