#!/usr/bin/env bash
# The desktop entry and the metainfo as the desktop's own validators see them: no error,
# no warning, no hint. Usage: check_desktop_files.sh DESKTOP-FILE METAINFO-FILE
set -uo pipefail
desktop=$1 metainfo=$2 status=0
out=$(desktop-file-validate "$desktop" 2>&1) || status=1
[[ -z $out ]] || { echo "$out"; status=1; }
# --no-net: the screenshot's address is not fetched. Pedantic notes are not warnings.
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || status=1
echo "$out"
grep -Eq '^[EWI]: ' <<<"$out" && status=1
for type in audio/x-wav audio/wav audio/vnd.wave audio/wave; do
  grep -q "^MimeType=.*$type;" "$desktop" || { echo "$desktop: no MIME type $type"; status=1; }
done
grep -qx 'Exec=sondrel %f' "$desktop" || { echo "$desktop: Exec does not take a file (%f)"; status=1; }
exit $status
