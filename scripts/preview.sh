#!/usr/bin/env bash
# The preview: installs the Debian packages that are missing, builds the
# preview program (in build/, optimised), and renders the effect with its
# built-in picture and touches. Arguments go to the program (see --help);
# relative paths in them are taken from the folder you run this in.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/packages.sh"
ensure_packages

cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "$(jobs_count)" --target tidegleam_preview >/dev/null

out=out/preview
help=0
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --out) out="${args[i + 1]:-$out}" ;;
    --out=*) out="${args[i]#--out=}" ;;
    -h | --help | --print-script) help=1 ;;
  esac
done

"$root/build/bin/tidegleam_preview" "$@"
if [ "$help" -eq 0 ]; then
  dir="$(cd "$out" && pwd)"
  echo
  echo "The pictures are in $dir/:"
  echo "  contact_sheet.png  (an overview), preview.webp (the animation), frame_NNNN.png (each frame)"
fi
