#!/usr/bin/env bash
# The library and its Java side checked with Android's own tools (Debian's
# packages), and packaged: installs what is missing, then
#   java     the app's classes compile against API 23's android.jar and dex;
#            the desktop stand-ins of platform/java match android.jar
#   native   the library compiles for arm64-v8a, armeabi-v7a and x86_64 with
#            -Wall -Wextra -Werror, the JNI sources against the javac -h
#            header; a link-only step shows and checks the exports, with and
#            without the framework plug-in
#   shaders  every shader source, as the library hands it to GL, is valid
#            GLSL ES 1.00 within the ES 2.0 limits
#   apk      the sample app (its Activity a layout with the view) as a signed
#            debug APK
#   aar      the library as an AAR, with TidegleamView's attributes; an app's
#            layout that sets them compiles against its resources
# Everything it makes goes to build-android/. The final link of the library
# needs the NDK (bionic); Debian has none, so the APK and the AAR carry the
# NDK build's libraries only when TIDEGLEAM_ANDROID_LIBS names them
# (a folder with <abi>/libvelmoraTidegleam.so).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
out=build-android
abis=(arm64-v8a armeabi-v7a x86_64)
package_dir=com/velmora/android/visualeffect/lock/tidegleam
jobs=$(jobs_count)
[ "$jobs" -gt 6 ] && jobs=6

step_started=0
step() {  # name: ends the previous step's timing, starts this one's
  local now
  now=$(date +%s.%N)
  [ -n "${step_name:-}" ] && awk -v name="$step_name" -v s="$step_started" -v e="$now" \
    'BEGIN { printf "== %s: %.1f s\n", name, e - s }' >&2
  step_name=$1 step_started=$now
  [ -n "$step_name" ] && echo "== $step_name" >&2
  return 0
}

step install
ensure_packages "${tidegleam_android_packages[@]}"
ensure_bullseye_packages
android_jar=/usr/lib/android-sdk/platforms/android-23/android.jar
[ -f "$android_jar" ] || { echo "no $android_jar" >&2; exit 1; }
mkdir -p "$out"

# javac as for an app: Java 8 class files against API 23, every lint on, no warning.
javac_for_android() {  # output folder, sources...
  local classes=$1
  shift
  mkdir -p "$classes"
  javac -source 8 -target 8 -Xlint:all -Werror -encoding UTF-8 -bootclasspath "$android_jar" \
    -cp "$out/java/classes:$out/java/library-r" -d "$classes" "$@"
}
dex() {  # dex file, class folders...
  local target=$1
  shift
  dalvik-exchange --dex --min-sdk-version=21 --output="$target" "$@"
  [[ $(dexdump -f "$target") == *"DEX version '035'"* ]] ||
    { echo "$target: not a dex file for API 21 (version 035)" >&2; exit 1; }
}

# Members of one class as javap shows them: "kind interface|class", then
# "member NAME DESCRIPTOR static|instance VALUE" (VALUE: a constant's, or -).
class_members() {  # classpath, class name
  javap -public -constants -s -cp "$1" "$2" | awk '
    /^(public |protected )?.*(class|interface) [^ ]+.*\{$/ {
      print "kind " ($0 ~ / interface / ? "interface" : "class"); next }
    /^    descriptor: / {
      if (decl != "") { print "member " name " " $2 " " (decl ~ /(^| )static / ? "static" : "instance") " " value }
      decl = ""; next }
    /^  [^ ]/ {
      decl = $0; sub(/^ +/, "", decl); sub(/;$/, "", decl); value = "-"
      if (decl ~ /\(/) { head = decl; sub(/\(.*/, "", head); n = split(head, words, " "); name = words[n] }
      else {
        if (decl ~ / = /) { value = decl; sub(/^[^=]* = /, "", value); gsub(/ /, "_", value); sub(/ = .*/, "", decl) }
        n = split(decl, words, " "); name = words[n]
      }
    }'
}

# Each public member a stand-in in platform/java declares is checked against
# android.jar: one with the same name and descriptor must have the same
# static-ness and constant value. A member that API 23 lacks fails when the
# app's classes use it, when it is a constant (javac copies constants into
# the classes that use them, so their use leaves no trace) or when it belongs
# to an interface (the app implements it); otherwise it is a desktop-only
# helper of the tests, and listed.
check_stand_ins() {  # folder of the stand-ins' classes, folder of the app's classes built with them
  local stand_ins=$1 app=$2 used class kind real failed=0 file
  used=$(find "$app" -name '*.class' -path "*/$package_dir/*" -print0 | xargs -0 javap -v -cp "$app" |
    sed -n 's/.*= \(Methodref\|Fieldref\|InterfaceMethodref\) .*\/\/ \(.*\)$/\2/p' | tr -d '"' |
    awk -F'[.:]' '{ owner = $1; gsub("/", ".", owner); name = $2; if (name == "<init>") name = owner;
                    print owner " " name " " $3 }' | sort -u)
  for file in $(cd "$stand_ins" && find android javax -name '*.class' | sort); do
    class=${file%.class}
    class=${class//\//.}
    real=$(class_members "$android_jar" "$class" 2>/dev/null) ||
      { echo "stand-in $class: no such class in API 23" >&2; failed=1; continue; }
    kind=$(class_members "$stand_ins" "$class" | sed -n 's/^kind //p')
    if ! grep -qx "kind $kind" <<<"$real"; then
      echo "stand-in $class is a $kind, API 23's is not" >&2
      failed=1
    fi
    while read -r _ name descriptor binding value; do
      local same
      same=$(awk -v n="$name" -v d="$descriptor" '$1 == "member" && $2 == n && $3 == d' <<<"$real")
      if [ -n "$same" ]; then
        [ "$same" = "member $name $descriptor $binding $value" ] && continue
        echo "stand-in $class.$name $descriptor $binding $value; API 23: ${same#member }" >&2
        failed=1
      elif grep -qx "$class $name $descriptor" <<<"$used" || [ "$value" != "-" ] || [ "$kind" = interface ]; then
        echo "stand-in $class.$name $descriptor: not in API 23" >&2
        failed=1
      else
        echo "  desktop-only (tests): $class.$name $descriptor"
        continue
      fi
    done < <(class_members "$stand_ins" "$class" | grep '^member ')
  done
  echo "  used by the app's classes, as in API 23:"
  awk '$1 ~ /^(android|javax)\./ { print "    " $1 "." $2 " " $3 }' <<<"$used"
  return $failed
}

step java
rm -rf "$out/java" "$out/jni-header"
library_dir=android/library
# The library's R (TidegleamView's attributes) as aapt writes it for a
# library: ids that are no constants, since each app gives them its own. Its
# classes stay out of the AAR's classes.jar (the app's build writes them);
# R.txt lists the resources for that build.
mkdir -p "$out/java/library-gen" "$out/java/library-r" "$out/java/classes"
aapt package -f -m --non-constant-id -J "$out/java/library-gen" -M "$library_dir/AndroidManifest.xml" -S "$library_dir/res" \
  -I "$android_jar" --output-text-symbols "$out/java"
javac_for_android "$out/java/library-r" "$out/java/library-gen/$package_dir/R.java"
app_sources=$(find host/java -name '*.java' | sort)
# shellcheck disable=SC2086
javac_for_android "$out/java/classes" -h "$out/jni-header" $app_sources
dex "$out/java/library.dex" "$out/java/classes" "$out/java/library-r"
# The same classes with the desktop stand-ins, as the desktop build makes them.
mkdir -p "$out/java/desktop"
# shellcheck disable=SC2086
javac -encoding UTF-8 -d "$out/java/desktop" $app_sources "$out/java/library-gen/$package_dir/R.java" \
  $(find platform/java -name '*.java')
check_stand_ins "$out/java/desktop" "$out/java/desktop"
echo "API 23 compiles and dexes: $(cd "$out/java/classes" && find . -name '*.class' | sed 's:^\./::' | tr '\n' ' ')"

step native
jni_header=$PWD/$out/jni-header/com_velmora_android_visualeffect_lock_tidegleam_NativeForTidegleam.h
[ -f "$jni_header" ] || { echo "javac -h wrote no $jni_header" >&2; exit 1; }
for abi in "${abis[@]}"; do
  for framework in ON OFF; do
    dir=$out/native/$abi-framework-$framework
    CFLAGS=-Werror CXXFLAGS=-Werror cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/android-debian.cmake \
      -DANDROID_ABI="$abi" -DTIDEGLEAM_FRAMEWORK=$framework -DTIDEGLEAM_JNI_HEADER="$jni_header" >/dev/null
    cmake --build "$dir" -j "$jobs" --target velmoraTidegleam >"$dir.log" 2>&1 || { cat "$dir.log" >&2; exit 1; }
    library=$dir/lib/libvelmoraTidegleam.so
    # The JNI sources did see the Java declarations.
    grep -q -- "-include$jni_header" "$dir/build.ninja" || { echo "$abi: no JNI header on the compile line" >&2; exit 1; }
    if readelf --program-headers --wide "$library" | awk '$1 == "LOAD" && $NF != "0x4000"' | grep -q .; then
      echo "$abi: a LOAD segment not aligned to 16 KB" >&2
      exit 1
    fi
    [ $framework = ON ] && set_name=framework || set_name=app
    echo "$abi ($(readelf --file-header "$library" | sed -n 's/ *Machine: *//p')), link-only:"
    bash scripts/check_exports.sh "$library" $set_name | sed 's/^/  /'
  done
done

# The JNI header catches a mismatch: with one int parameter of the Java
# declarations made a long, the JNI sources must fail to compile.
mismatch=$out/native/jni-mismatch
mkdir -p "$mismatch"
sed '0,/, jint/s//, jlong/' "$jni_header" >"$mismatch/NativeForTidegleam.h"
! cmp -s "$jni_header" "$mismatch/NativeForTidegleam.h" || { echo "no int parameter in $jni_header" >&2; exit 1; }
CFLAGS=-Werror CXXFLAGS=-Werror cmake -S . -B "$mismatch/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/android-debian.cmake \
  -DANDROID_ABI=arm64-v8a -DTIDEGLEAM_JNI_HEADER="$PWD/$mismatch/NativeForTidegleam.h" >/dev/null
if cmake --build "$mismatch/build" -j "$jobs" --target tidegleam_jni >"$mismatch/build.log" 2>&1 ||
    ! grep -q "conflicting types for 'Java_" "$mismatch/build.log"; then
  echo "a JNI signature that differs from the Java declaration did not fail the build" >&2
  exit 1
fi
echo "a JNI signature that differs from the Java declaration fails the build: $(grep -m 1 -o "conflicting types for '[^']*'" "$mismatch/build.log")"

step shaders
mkdir -p "$out/shaders"
c++ -std=c++17 -Wall -Wextra -Werror -I. android/checks/write_shader_sources.cpp gl/shaders.cpp \
  -o "$out/shaders/write_shader_sources"
"$out/shaders/write_shader_sources" "$out/shaders"
# glslang's default limits with the ES 2.0 minimums and the loop and
# indexing limits of GLSL ES 1.00's Appendix A.
glslangValidator -c | awk 'NR == FNR { limit[$1] = $2; next }
  ($1 in limit) { $2 = limit[$1]; used[$1] = 1 } { print }
  END { for (k in limit) if (!(k in used)) { print "unknown limit " k > "/dev/stderr"; exit 1 } }' \
  android/checks/es2_limits.conf - >"$out/shaders/es2.conf"
for source in "$out"/shaders/*.vert "$out"/shaders/*.frag; do
  # glslangValidator can print an error and still exit 0 (a bad limits file).
  if ! report=$(glslangValidator --glsl-version 100 "$out/shaders/es2.conf" "$source" 2>&1) || [ -n "$report" ]; then
    echo "$report" >&2
    exit 1
  fi
  echo "GLSL ES 1.00 within ES 2.0's limits: ${source##*/}"
done

step apk
sample=android/sample
apk=$out/apk
rm -rf "$apk"
mkdir -p "$apk/res/drawable-nodpi" "$apk/gen" "$apk/classes"
cp -r "$sample/res/." "$apk/res/"
# The pictures: the host kit's generated lake, night lake and caustics.
# shellcheck disable=SC2046
c++ -std=c++17 -O1 -I. -Itools "$sample/make_pictures.cpp" hostkit/scene_art.cpp tools/preview/image_files.cpp \
  $(pkg-config --cflags --libs libpng libwebp libwebpmux stb) -o "$apk/make_pictures"
"$apk/make_pictures" "$apk/res/drawable-nodpi"
# The guide's code is the sample's: the block after "<!-- sample: NAME -->" in docs/android.md.
for source in "$sample"/java/$package_dir/sample/*.java "$sample"/res/layout/*.xml; do
  awk -v marker="<!-- sample: ${source##*/} -->" '$0 == marker { found = 1; next }
    found == 1 && /^```(java|xml)$/ { found = 2; next } found == 2 && /^```$/ { exit } found == 2 { print }' \
    docs/android.md | cmp -s - "$source" || { echo "docs/android.md's ${source##*/} differs from $source" >&2; exit 1; }
done
# The app's resources with the library's, as an app build merges an AAR's:
# one R for each package, the app's ids in both.
with_library=(-S "$apk/res" -S "$library_dir/res" --auto-add-overlay --extra-packages com.velmora.android.visualeffect.lock.tidegleam)
aapt package -f -m -J "$apk/gen" -M "$sample/AndroidManifest.xml" "${with_library[@]}" -I "$android_jar"
# shellcheck disable=SC2046
javac_for_android "$apk/classes" $(find "$sample/java" "$apk/gen" -name '*.java' | sort)
dex "$apk/classes.dex" "$out/java/classes" "$apk/classes"
aapt package -f -M "$sample/AndroidManifest.xml" "${with_library[@]}" -I "$android_jar" -F "$apk/unaligned.apk"
aapt dump xmltree "$apk/unaligned.apk" res/layout/lock_effect.xml >"$apk/layout.txt"
if ! grep -q 'E: com.velmora.android.visualeffect.lock.tidegleam.TidegleamView' "$apk/layout.txt" ||
    ! grep -q 'A: [^ ]*:tidegleamBackground([^)]*)=@0x' "$apk/layout.txt"; then
  echo "the sample's layout lacks the view with its background" >&2
  cat "$apk/layout.txt" >&2
  exit 1
fi
echo "The sample's layout compiles with the view and its attributes: res/layout/lock_effect.xml"
(cd "$apk" && aapt add unaligned.apk classes.dex >/dev/null)
if [ -n "${TIDEGLEAM_ANDROID_LIBS:-}" ]; then
  for abi in "${abis[@]}"; do
    mkdir -p "$apk/lib/$abi"
    cp "$TIDEGLEAM_ANDROID_LIBS/$abi/libvelmoraTidegleam.so" "$apk/lib/$abi/"
    (cd "$apk" && aapt add unaligned.apk "lib/$abi/libvelmoraTidegleam.so" >/dev/null)
  done
else
  echo "The APK carries no native library: the library's final link needs the NDK (bionic), which Debian lacks." \
    "An NDK build's libvelmoraTidegleam.so goes into the APK as lib/<abi>/ (arm64-v8a, armeabi-v7a, x86_64);" \
    "TIDEGLEAM_ANDROID_LIBS=<folder with <abi>/libvelmoraTidegleam.so> adds them."
fi
# Stored libraries on 4 KB pages (-p; this zipalign has no 16 KB option), everything else on 4 bytes.
zipalign -f -p 4 "$apk/unaligned.apk" "$apk/aligned.apk"
# The debug key is made here, never kept in the sources.
keytool -genkeypair -keystore "$apk/debug.keystore" -storepass android -keypass android -alias debug \
  -keyalg RSA -keysize 2048 -validity 10000 -dname "CN=Tidegleam debug" >/dev/null 2>&1
apksigner sign --ks "$apk/debug.keystore" --ks-pass pass:android --ks-key-alias debug --min-sdk-version 21 \
  --out "$out/tidegleam-sample-debug.apk" "$apk/aligned.apk"
apksigner verify --min-sdk-version 21 "$out/tidegleam-sample-debug.apk"
zipalign -c -p 4 "$out/tidegleam-sample-debug.apk"
aapt dump badging "$out/tidegleam-sample-debug.apk" >"$apk/badging.txt"
sample_package=com.velmora.android.visualeffect.lock.tidegleam.sample
for line in "package: name='$sample_package'" "sdkVersion:'21'" "uses-gl-es: '0x20000'" \
    "launchable-activity: name='$sample_package.LockEffectActivity'" "provides-component:'wallpaper'"; do
  grep -q -F "$line" "$apk/badging.txt" || { echo "aapt dump badging lacks $line" >&2; cat "$apk/badging.txt" >&2; exit 1; }
done
# The wallpaper service, bound only by the system (BIND_WALLPAPER).
aapt dump xmltree "$out/tidegleam-sample-debug.apk" AndroidManifest.xml >"$apk/manifest.txt"
awk '/E: service/ { service = 1 } service && /A: android:name/ && /TidegleamWallpaper/ { name = 1 }
     service && /android.permission.BIND_WALLPAPER/ { permission = 1 } /E: intent-filter/ { service = 0 }
     END { exit !(name && permission) }' "$apk/manifest.txt" ||
  { echo "the manifest lacks the wallpaper service with BIND_WALLPAPER" >&2; exit 1; }
grep -E "^ *(package|sdkVersion|targetSdkVersion|uses-gl-es|launchable-activity|provides-component|uses-feature|native-code)" \
  "$apk/badging.txt" | sed 's/^/  /'

step aar
aar=$out/aar
rm -rf "$aar" "$out/tidegleam.aar"
mkdir -p "$aar"
jar --create --file "$aar/classes.jar" -C "$out/java/classes" .
cp "$library_dir/AndroidManifest.xml" "$library_dir/proguard.txt" "$out/java/R.txt" "$aar/"
cp -r "$library_dir/res" "$aar/res"
for line in "int[] styleable TidegleamView " "int styleable TidegleamView_tidegleamBackground " \
    "int attr tidegleamInkColor "; do
  grep -q -F "$line" "$aar/R.txt" || { echo "the AAR's R.txt lacks $line" >&2; cat "$aar/R.txt" >&2; exit 1; }
done
# An app's layout that sets the view's attributes compiles against the AAR's resources.
consumer=$aar-consumer
rm -rf "$consumer"
mkdir -p "$consumer/res/layout" "$consumer/res/drawable-nodpi" "$consumer/gen"
cp "$apk/res/drawable-nodpi/lake.png" "$consumer/res/drawable-nodpi/"
cat >"$consumer/AndroidManifest.xml" <<'MANIFEST'
<manifest xmlns:android="http://schemas.android.com/apk/res/android" package="com.example.lockscreen" />
MANIFEST
cat >"$consumer/res/layout/main.xml" <<'LAYOUT'
<com.velmora.android.visualeffect.lock.tidegleam.TidegleamView
    xmlns:android="http://schemas.android.com/apk/res/android"
    xmlns:app="http://schemas.android.com/apk/res-auto"
    android:layout_width="match_parent" android:layout_height="match_parent"
    app:tidegleamBackground="@drawable/lake" app:tidegleamInk="false" app:tidegleamInkColor="#ff3366" />
LAYOUT
aapt package -f -m -J "$consumer/gen" -M "$consumer/AndroidManifest.xml" -S "$consumer/res" -S "$aar/res" \
  --auto-add-overlay --extra-packages com.velmora.android.visualeffect.lock.tidegleam -I "$android_jar" \
  -F "$consumer/app.apk"
grep -q 'TidegleamView_tidegleamBackground' "$consumer/gen/$package_dir/R.java" ||
  { echo "an app's R lacks the view's styleable" >&2; exit 1; }
echo "An app's layout with app:tidegleamBackground compiles against the AAR's resources"
if [ -n "${TIDEGLEAM_ANDROID_LIBS:-}" ]; then
  for abi in "${abis[@]}"; do
    mkdir -p "$aar/jni/$abi"
    cp "$TIDEGLEAM_ANDROID_LIBS/$abi/libvelmoraTidegleam.so" "$aar/jni/$abi/"
  done
else
  echo "The AAR carries no jni/<abi>/ library (no NDK build given in TIDEGLEAM_ANDROID_LIBS)."
fi
(cd "$aar" && jar --create --no-manifest --file ../tidegleam.aar $(ls))
unzip -l "$out/tidegleam.aar" | sed 's/^/  /'
step ""
