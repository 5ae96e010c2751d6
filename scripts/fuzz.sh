#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (build/fuzz) and runs them all at once for
# SECONDS each (default 60). Corpora grow in build/fuzz/corpus/<harness>, seeded on first use;
# a crashing input is kept as build/fuzz/findings/<harness>/crash-*.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
seconds="${1:-60}"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOZMAR_FUZZ=ON >/dev/null
fi
harnesses=()
for src in "$root"/fuzz/*_fuzz.cpp; do
  harnesses+=("$(basename "$src" .cpp)")
done
cmake --build "$build" --target "${harnesses[@]}"

# Seeds: a few texts of each syntax, the JSON test files (taken from Debian packages) and
# hand-encoded binary values. A harness's corpus is seeded when it is first made.
seed() { # seed <harness> <name> <printf format>
  local dir="$build/corpus/$1"
  [ -e "$dir/$2" ] && return
  mkdir -p "$dir"
  # shellcheck disable=SC2059
  printf "$3" >"$dir/$2"
}
if [ ! -d "$build/corpus/json_fuzz" ]; then
  mkdir -p "$build/corpus/json_fuzz"
  cp "$root"/tests/data/io/json/*.json "$build/corpus/json_fuzz/"
fi
if [ ! -d "$build/corpus/qzscript_parser_fuzz" ]; then
  seed qzscript_parser_fuzz class 'extends Node\nclass_name Thing\n\n@export var speed := 2.5\nconst NAMES = ["a", "b"]\nsignal hit(amount: int)\n\nfunc _ready() -> void:\n\tfor i in range(3):\n\t\tif i %% 2 == 0 and speed > 1:\n\t\t\thit.emit(i)\n\t\telif not i:\n\t\t\tcontinue\n'
  seed qzscript_parser_fuzz match 'func f(x):\n\tmatch x:\n\t\t[1, var y, ..]:\n\t\t\treturn y\n\t\t{"k": 2}, 3:\n\t\t\tpass\n\t\t_:\n\t\t\treturn func(a): return a * 2\n'
  seed qzscript_parser_fuzz literals 'var s = """long\n\\"text"""\nvar r = r"raw\\n" + &"name" + ^"node/path"\nvar n = 0x1F + 0b101 + 1_000 + 1e-3\nvar d = {a = 1, "b": [$Child, %%Unique]}\n'
  seed qzscript_parser_fuzz inner 'class Inner extends RefCounted:\n\tstatic var count: Array[int] = []\n\tenum { A, B = 3 }\n\n\tfunc _init(v = null):\n\t\tawait get_tree().process_frame if v else null\n\t\tvar t = (v as Node).name.length() \\\n\t\t\t+ 1\n'
fi
if [ ! -d "$build/corpus/resource_text_fuzz" ]; then
  seed resource_text_fuzz scene '[qz_scene load_steps=2 format=3]\n\n[sub_resource type="Resource" id="Resource_1"]\nresource_name = "r"\n\n[node name="Root" type="Node"]\neditor_description = "root"\n\n[node name="A" type="Node" parent="." groups=["alpha"]]\n\n[node name="B" type="Node2D" parent="A"]\nposition = Vector2(1, 2)\n\n[connection signal="renamed" from="A" to="." method="queue_free" flags=3 binds= [1]]\n'
  seed resource_text_fuzz resource '[qz_resource type="Resource" load_steps=2 format=3]\n\n[sub_resource type="Resource" id="Resource_a"]\nresource_name = "child"\n\n[resource]\nresource_name = "main"\nmetadata/list = [SubResource("Resource_a"), 1.5, "s", {"k": Color(1, 0, 0, 1)}]\n'
  seed resource_text_fuzz external '[qz_resource type="Resource" load_steps=2 format=3]\n\n[ext_resource type="Resource" path="res://in.tres" id="1"]\n\n[resource]\nmetadata/self = ExtResource("1")\n'
  seed resource_text_fuzz instance '[qz_scene load_steps=2 format=3]\n\n[ext_resource type="PackedScene" path="res://sub.tscn" id="1_a"]\n\n[node name="Root" type="Node"]\n\n[node name="Inst" parent="." instance=ExtResource("1_a")]\n\n[node name="Child" parent="Inst"]\neditor_description = "over"\n\n[editable path="Inst"]\n'
fi
if [ ! -d "$build/corpus/variant_text_fuzz" ]; then
  seed json_fuzz small '{"a": [1, 2.5, -3e4, true, false, null, "\\u00e9\\n"], "b": {}}'
  seed variant_text_fuzz dict '{ "a": Vector2(1, 2), 3: [1.5, "s", &"n", ^"p/q:r", null] }'
  seed variant_text_fuzz math 'Transform3D(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0)'
  seed variant_text_fuzz packed 'PackedColorArray(1, 0, 0, 1, 0.5, 0.5, 0.5, 1)'
  seed variant_text_fuzz numbers '[inf, -inf, nan, 0x1F, 1e308, -9223372036854775808, Color(1, 0, 0)]'
  seed variant_text_fuzz typed 'Array[int]([1, 2, 3])'
  seed config_file_fuzz settings '; comment\n[section]\nkey="value"\nlist=[1, 2, 3]\n[other]\npos=Vector2i(1, 2)\n'
  seed config_file_fuzz plain 'top=1\n[a/b]\nx/y=Rect2(0, 0, 1, 1)\n'
  seed expression_fuzz arithmetic 'x * 2 + 1.5 - (4 %% 3) ** 2'
  seed expression_fuzz calls 'Vector2(x, 2).length() + "ab".repeat(2).length() + max(1, x)'
  seed expression_fuzz containers '[1, {"k": x}, "s" in ["s"], not true and false][1]["k"]'
  seed expression_fuzz methods '"%%d items" %% x + str(PI) + "a,b".split(",")[0]'
  # Binary: type word (flags in the high half), then the payload, 4-byte aligned.
  for h in variant_binary_fuzz variant_binary_objects_fuzz; do
    seed $h int '\002\000\000\000\052\000\000\000'
    seed $h int64 '\002\000\001\000\000\000\000\000\000\000\000\200'
    seed $h float '\003\000\001\000\000\000\000\000\000\000\360\077'
    seed $h string '\004\000\000\000\003\000\000\000abc\000'
    seed $h vector2 '\005\000\000\000\000\000\200\077\000\000\000\100'
    seed $h array '\034\000\000\000\002\000\000\000\002\000\000\000\001\000\000\000\004\000\000\000\001\000\000\000x\000\000\000'
    seed $h dictionary '\033\000\000\000\001\000\000\000\004\000\000\000\001\000\000\000k\000\000\000\001\000\000\000\001\000\000\000'
    seed $h bytes '\035\000\000\000\003\000\000\000\001\002\003\000'
  done
  seed variant_binary_objects_fuzz object '\030\000\001\000\011\000\000\000RefCounted\000\000\000\000\000\000\000'
fi

mkdir -p "$build/logs"
pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h" "$build/findings/$h"
  # Errors the inputs provoke are expected: stdout and stderr of the code under test are closed.
  "$build/fuzz/$h" -max_total_time="$seconds" -close_fd_mask=3 -rss_limit_mb=4096 -timeout=10 \
    -artifact_prefix="$build/findings/$h/" "$build/corpus/$h" >"$build/logs/$h.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!harnesses[@]}"; do
  h="${harnesses[$i]}"
  if wait "${pids[$i]}"; then
    echo "$h: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$build/logs/$h.log" || echo 'no summary')"
  else
    status=1
    echo "$h: FAILED, see $build/logs/$h.log and $build/findings/$h/"
    grep -m3 -E 'ERROR|check failed|runtime error' "$build/logs/$h.log" || true
  fi
done
exit $status
