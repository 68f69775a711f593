#!/usr/bin/env bash
# The manual pages as cmake --install puts them (the package holds the same tree): man finds
# the English page, and the Japanese one for a Japanese user (LANG) and for man -L ja, each
# with no warning; the compiled catalog is installed beside them.
# Usage: check_installed_man_pages.sh BUILD-DIR
set -uo pipefail
build=$1 status=0
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }

for file in share/man/man1/sondrel-report.1.gz share/man/man1/sondrel-repair.1.gz \
            share/man/ja/man1/sondrel-report.1.gz share/man/ja/man1/sondrel-repair.1.gz \
            share/locale/ja/LC_MESSAGES/sondrel.mo; do
  [[ -s $prefix/$file ]] || { echo "not installed: $file"; status=1; }
done

# The NAME line as man shows it: "sondrel-report - ...", from the page that was built.
name_line() { sed -n '/^\.SH /{n;s/\\-/-/g;p;q}' "$build/man/$1"; }
shows() {  # shows WANTED LANG MAN-ARGS...
  local wanted=$1 lang=$2 out said
  shift 2
  out=$(env -u LANGUAGE LANG="$lang" LC_ALL="$lang" MANWIDTH=80 MANPATH="$prefix/share/man" \
        man --warnings "$@" 2>"$prefix/said")
  said=$(cat "$prefix/said")
  if [[ $out != *"$wanted"* || -n $said ]]; then
    echo "LANG=$lang man $*: does not show \"$wanted\" with no warning${said:+; says: $said}"
    status=1
  fi
}
for page in sondrel-report sondrel-repair; do
  shows "$(name_line "$page.1")" C.UTF-8 "$page"
  shows "$(name_line "ja/$page.1")" C.UTF-8 -L ja "$page"
  shows "$(name_line "ja/$page.1")" ja_JP.UTF-8 "$page"
done
[[ $status -eq 0 ]] && echo "installed manual pages: English, and Japanese with man -L ja and LANG=ja_JP.UTF-8"
exit $status
