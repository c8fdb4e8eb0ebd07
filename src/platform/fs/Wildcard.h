#pragma once
// DOS wildcard matching for folder listings, without regard to case.
#include <string_view>

namespace vb::fs {

// `*` matches any run of characters, `?` exactly one. As on DOS, a pattern ending in ".*"
// also matches a name without a dot ("*.*" matches "README"), and a pattern ending in a
// single "." matches only names without a dot there ("*." matches "README", not "a.txt").
// An empty pattern matches nothing.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace vb::fs
