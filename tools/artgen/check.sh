#!/usr/bin/env bash
# Checks the committed art with tools of its own formats, run from the
# repository root:
#   check.sh meshes     every .x mesh loads in assimp's own viewer tool
#   check.sh images     ImageMagick identifies every picture
#   check.sh oggs       every Ogg Vorbis file passes ogginfo
#   check.sh reproduce  the generator rerun in a temporary folder writes the
#                       committed files byte for byte
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

fail=0
case "${1:-}" in
meshes)
  for f in Config/Graphics/Models/*.x; do
    if ! out=$(assimp info "$f" 2>&1) || ! grep -q "Meshes:" <<<"$out"; then
      echo "assimp cannot read $f:"; echo "$out" | tail -5; fail=1
    fi
  done
  ;;
images)
  for f in Config/Graphics/Textures/*.png docs/*.png; do
    if ! identify -regard-warnings "$f" >/dev/null 2>&1; then
      echo "ImageMagick cannot identify $f"; identify -regard-warnings "$f" || true; fail=1
    fi
  done
  ;;
oggs)
  for f in Sounds/*.ogg; do
    if ! out=$(ogginfo "$f" 2>&1) || grep -qiE "warning|error" <<<"$out"; then
      echo "ogginfo rejects $f:"; echo "$out" | grep -iE "warning|error" | head -5; fail=1
    fi
  done
  ;;
reproduce)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  python3 tools/artgen/artgen.py --out "$work"
  while IFS= read -r f; do
    rel=${f#"$work"/}
    if ! cmp -s "$f" "$rel"; then
      echo "differs from a fresh run of the generator: $rel"; fail=1
    fi
  done < <(find "$work" -type f | sort)
  ;;
*)
  echo "usage: $0 meshes|images|oggs|reproduce" >&2
  exit 2
  ;;
esac
exit $fail
