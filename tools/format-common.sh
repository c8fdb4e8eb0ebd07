# What tools/check-format and tools/format-tree share: the formatter, and the C++ files it
# looks after. Sourced, never run.

# clang-format 14, the version the house style is written for: another version lays some
# lines out differently, so a check or a reformat with it would fight the tree.
find_formatter() {
  local candidate
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
      command -v "$candidate"
      return 0
    fi
  done
  echo "$(basename "$0"): clang-format 14 is not installed (tools/install-deps installs it)" >&2
  return 1
}

# Fails, with clang-format's own message, when .clang-format cannot be read.
check_style() {
  if ! "$1" --style=file --assume-filename=src/style.cpp --dump-config </dev/null >/dev/null; then
    echo "$(basename "$0"): clang-format cannot use .clang-format (above)" >&2
    return 1
  fi
}

# Every C++ source and header of src, tests and tools the clone holds, with those not yet
# added; one a line.
cxx_files() {
  git ls-files --cached --others --exclude-standard -- src tests tools |
    grep -E '\.(cpp|h)$' | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done
}
