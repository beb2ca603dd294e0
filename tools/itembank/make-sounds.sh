#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Speaks the texts of the speech list into WAV files with espeak-ng:
#   make-sounds.sh ESPEAK SPEECH_LIST SOUND_DIR
# SPEECH_LIST has one line per file: language, name (without .wav), text.
# Files go to SOUND_DIR/<language>/<name>.wav. Each language folder keeps a
# manifest (sounds.tsv: name, voice, text); a file is spoken again only when
# it is missing or its text or voice changed, and files that left the list
# are removed. At most two espeak-ng processes run at a time.
set -euo pipefail

espeak="$1"
list="$2"
sound_dir="$3"

# Voice per language: English with the US English voice, Spanish with the
# Spanish voice. The voice is recorded in each manifest line.
voice_of() {
  case "$1" in
    English) echo "en-us" ;;
    Spanish) echo "es" ;;
    *) echo "make-sounds: no voice for language '$1'" >&2; exit 1 ;;
  esac
}
speed=150

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

languages="$(cut -f1 "$list" | sort -u)"
for language in $languages; do
  voice="$(voice_of "$language")"
  dir="$sound_dir/$language"
  mkdir -p "$dir"
  manifest="$dir/sounds.tsv"
  declare -A old=()
  if [ -f "$manifest" ]; then
    while IFS=$'\t' read -r name v text; do
      old["$name"]="$v"$'\t'"$text"
    done <"$manifest"
  fi

  : >"$work/new-$language.tsv"
  : >"$work/jobs-$language"
  declare -A keep=()
  while IFS=$'\t' read -r lang name text; do
    [ "$lang" = "$language" ] || continue
    if [[ ! "$name" =~ ^[A-Za-z0-9_]+$ ]]; then
      echo "make-sounds: bad sound name '$name'" >&2
      exit 1
    fi
    keep["$name"]=1
    printf '%s\t%s\t%s\n' "$name" "$voice" "$text" >>"$work/new-$language.tsv"
    if [ ! -s "$dir/$name.wav" ] || [ "${old[$name]-}" != "$voice"$'\t'"$text" ]; then
      printf '%s\n' "$text" >"$work/$language-$name.txt"
      echo "$name" >>"$work/jobs-$language"
    fi
  done <"$list"

  # Files of the old manifest that are no longer spoken.
  for name in "${!old[@]}"; do
    [ -n "${keep[$name]-}" ] || rm -f "$dir/$name.wav"
  done

  count="$(wc -l <"$work/jobs-$language")"
  if [ "$count" -gt 0 ]; then
    echo "make-sounds: speaking $count $language files with voice $voice"
    # The manifest is replaced only after every file was made, so an
    # interrupted run starts these files again next time.
    rm -f "$manifest"
    xargs -P 2 -n 1 sh -c 'n="$7"; "$1" -v "$2" -s "$3" -b 1 -f "$4/$5-$n.txt" -w "$6/$n.wav.part" && mv "$6/$n.wav.part" "$6/$n.wav"' \
      _ "$espeak" "$voice" "$speed" "$work" "$language" "$dir" <"$work/jobs-$language"
  fi
  mv "$work/new-$language.tsv" "$manifest"
  unset old keep
done
