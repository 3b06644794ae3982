#!/usr/bin/env bash
# The documentation page "Visit..." opens: installed (component doc) under
# share/doc/oceloft as HTML made from the README, with every picture and
# page it refers to beside it, at the address the program was built with.
#   doc_page_test.sh BUILD_DIR INSTALL_PREFIX PAGE_ADDRESS
set -euo pipefail
build=$1 prefix=$2 address=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cmake --install "$build" --prefix "$work" --component doc >/dev/null
page=$work/share/doc/oceloft/index.html
[ -f "$page" ] || fail "no page at share/doc/oceloft/index.html"
grep -q '^<!DOCTYPE html>' "$page" || fail "the page is not a whole HTML document"
grep -q '<h1[^>]*>Oceloft</h1>' "$page" || fail "the page does not start with the README's heading"
grep -q '<table>' "$page" || fail "the README's tables did not become tables"
# Every picture and page it refers to, and the pages they refer to.
for html in "$page" "$work"/share/doc/oceloft/docs/*.html; do
  dir=$(dirname "$html")
  for ref in $(grep -o '\(src\|href\)="[^"#:]*"' "$html" | sed 's/^[a-z]*="\(.*\)"$/\1/'); do
    [ -f "$dir/$ref" ] || fail "$(basename "$html") refers to $ref, which is not installed"
  done
done
grep -c '<img' "$page" >/dev/null || fail "the page shows no picture"
# The address: the page where this build installs it, as a file:// URL.
case $address in
  "file://$prefix/share/doc/oceloft/index.html") ;;
  file://*) fail "the address $address is not the installed page" ;;
  *) echo "the address is set by the build: $address" ;;
esac
echo "page and $(ls "$work"/share/doc/oceloft/docs | wc -l) files beside it; the address is $address"
