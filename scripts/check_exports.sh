#!/usr/bin/env bash
# Checks what a built libvelmoraTidegleam.so (any architecture) exports and
# needs: "framework" (the default build) exports the eleven JNI entry points
# and createScene and needs libvelmoraZelCommon.so; "app" (built with
# -DTIDEGLEAM_FRAMEWORK=OFF) exports the eleven JNI entry points only and
# does not need it. Prints the exported names.
set -euo pipefail
library=$1 export_set=$2
jni_prefix=Java_com_velmora_android_visualeffect_lock_tidegleam_NativeForTidegleam_
expected=()
for method in onInitSetting onInitUVHBuffer onInitGPU LoadTextures initWaters move ripple onDrawFrame onTouch \
    clearInkValue getClearInkValue; do
  expected+=("$jni_prefix$method")
done
case $export_set in
  framework) expected+=(createScene) ;;
  app) ;;
  *) echo "usage: $0 library.so framework|app" >&2; exit 2 ;;
esac

# Defined global and weak symbols of the dynamic symbol table.
exported=$(readelf --dyn-syms --wide "$library" |
  awk '$5 == "GLOBAL" || $5 == "WEAK" { if ($7 != "UND") { sub(/@.*/, "", $8); print $8 } }' | sort -u)
wanted=$(printf '%s\n' "${expected[@]}" | sort -u)
needs_framework=$(readelf --dynamic --wide "$library" | grep -c 'Shared library: \[libvelmoraZelCommon.so\]' || true)

echo "$library exports:"
sed 's/^/  /' <<<"$exported"
status=0
if [ "$exported" != "$wanted" ]; then
  echo "expected the $export_set set; missing or extra:" >&2
  diff <(echo "$wanted") <(echo "$exported") >&2 || true
  status=1
fi
if [ "$export_set" = framework ] && [ "$needs_framework" -eq 0 ]; then
  echo "the default build must need libvelmoraZelCommon.so" >&2
  status=1
elif [ "$export_set" = app ] && [ "$needs_framework" -ne 0 ]; then
  echo "the build without the framework must not need libvelmoraZelCommon.so" >&2
  status=1
fi
[ $status -eq 0 ] && echo "the $export_set export set; NEEDED: $(readelf --dynamic --wide "$library" |
  sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' ')"
exit $status
