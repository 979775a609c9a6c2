# Sourced by the power-cut stage and its soak: real power cuts of the scenario
# runner on small ext4, xfs and btrfs volumes.
#
# A volume is an image file on a tmpfs, attached to a loop device and mounted
# so that what is not flushed stays in the page cache. The runner plays a
# workload there under a shim (tests/power_cuts/stop_before_write.c) that
# stops the whole process just before its N-th call that writes. Once every
# thread is stopped and the loop device is idle, the image holds what a disk
# without a volatile cache keeps when the power goes: it is copied, the
# program is killed, and the copy is mounted where the volume was (the list
# names items by their full paths) and checked:
#   - every item that reads hidden is on a line of the list file or the record,
#     and both files read as whole lines (deduvuvu-power-cut-check);
#   - a login with the old password or else the new one unlocks with nothing
#     reported, and saves (tests/power_cuts/recovery-login.scn.in);
#   - after it, every item that reads hidden is on a line of the list file.
#
# power_cuts_run WORKLOAD [ROUNDS] does it all: it skips, saying why, where
# the volumes cannot be had, builds what it needs (the ci preset), and cuts
# at every write of the workload on each file system (DEDUVUVU_POWER_CUTS_ON,
# default "ext4 xfs btrfs"), ROUNDS times (default 1); it fails when a cut
# did. Its parts: power_cuts_start prepares; power_cuts_sweep FS WORKLOAD
# cuts on one file system; power_cuts_stop (an EXIT trap) ends the program,
# unmounts and detaches whatever is left.

power_cuts_build=build/ci
power_cuts_runner=$power_cuts_build/tools/scenario/deduvuvu-scenario
power_cuts_check=$power_cuts_build/tests/power_cuts/deduvuvu-power-cut-check
power_cuts_shim=$power_cuts_build/tests/power_cuts/libdeduvuvu-stop-before-write.so
power_cuts_recovery=tests/power_cuts/recovery-login.scn.in
power_cuts_old_password=old
power_cuts_new_password=new
# Kept for each cut that failed: the calls made, the volume as the cut left it
# and after the recovery, what the checks and the recovery printed.
power_cuts_findings=$power_cuts_build/power-cuts
power_cuts_failures=0
power_cuts_verdict=""

power_cuts_work=""
power_cuts_mount=""
power_cuts_loop=""
power_cuts_pid=""

# Why these power cuts cannot be made on this machine; nothing when they can.
power_cuts_missing() {
  if [ "$(id -u)" -ne 0 ]; then echo "they need root for loop devices and mounts"; return; fi
  if ! command -v losetup >/dev/null || [ ! -e /dev/loop-control ]; then echo "there are no loop devices"; return; fi
  if [ ! -d /dev/shm ] || [ ! -w /dev/shm ]; then echo "there is no tmpfs at /dev/shm for the images"; return; fi
  local probe
  probe=$(mktemp /dev/shm/deduvuvu-loop-probe.XXXXXX)
  truncate -s 1M "$probe"
  local loop
  if ! loop=$(losetup --find --show "$probe" 2>&1); then
    rm -f "$probe"
    echo "no loop device can be attached ($loop)"
    return
  fi
  losetup -d "$loop"
  rm -f "$probe"
}

power_cuts_start() {
  power_cuts_work=$(mktemp -d /dev/shm/deduvuvu-power-cuts.XXXXXX)
  power_cuts_mount=$power_cuts_work/volume
  mkdir -p "$power_cuts_mount" "$power_cuts_work/tmp"
  rm -rf "$power_cuts_findings"
}

power_cuts_stop() {
  if [ -n "$power_cuts_pid" ]; then
    kill -KILL "$power_cuts_pid" 2>/dev/null || true
    wait "$power_cuts_pid" 2>/dev/null || true
    power_cuts_pid=""
  fi
  power_cuts_detach
  [ -z "$power_cuts_work" ] || rm -rf "$power_cuts_work"
  power_cuts_work=""
}

# Waits, 30 s at most, until the command succeeds; says what it waited for if not.
power_cuts_wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + 30))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "gave up waiting for $what" >&2
      return 1
    fi
    sleep 0.005
  done
}

power_cuts_mkfs() { # FS IMAGE
  case $1 in
    ext4) truncate -s 64M "$2" && mkfs.ext4 -q -F "$2" ;;
    # Debian 12's xfsprogs makes no smaller xfs.
    xfs) truncate -s 320M "$2" && mkfs.xfs -q -f "$2" ;;
    btrfs) truncate -s 128M "$2" && mkfs.btrfs -q -f "$2" >/dev/null ;;
  esac
}

# What is not flushed stays in the page cache for minutes and goes only with
# the power; xfs has no such options.
power_cuts_mount_options() { # FS
  case $1 in
    ext4) echo commit=300,noauto_da_alloc ;;
    xfs) echo defaults ;;
    btrfs) echo commit=300 ;;
  esac
}

power_cuts_attach() { # IMAGE FS
  power_cuts_loop=$(losetup --find --show "$1")
  mount -t "$2" -o "$(power_cuts_mount_options "$2")" "$power_cuts_loop" "$power_cuts_mount"
}

power_cuts_detach() {
  if [ -n "$power_cuts_mount" ] && mountpoint -q "$power_cuts_mount"; then umount "$power_cuts_mount"; fi
  if [ -n "$power_cuts_loop" ]; then
    losetup -d "$power_cuts_loop"
    power_cuts_loop=""
  fi
}

# The state letter of a process or thread (R, S, D, T, Z...); nothing once it is gone.
power_cuts_state() { # STAT_FILE
  local stat
  stat=$(cat "$1" 2>/dev/null) || return 0
  stat=${stat##*) }
  echo "${stat%% *}"
}

power_cuts_ended() { # PID
  case $(power_cuts_state "/proc/$1/stat") in
    Z | X | "") return 0 ;;
    *) return 1 ;;
  esac
}

# Every thread of the process is stopped (threads that end meanwhile aside),
# or it has ended.
power_cuts_stopped_or_ended() { # PID
  power_cuts_ended "$1" && return 0
  local task
  for task in /proc/"$1"/task/*/stat; do
    case $(power_cuts_state "$task") in
      T | t | "") ;;
      *) return 1 ;;
    esac
  done
}

power_cuts_loop_idle() {
  local inflight
  read -r -a inflight <"/sys/block/${power_cuts_loop#/dev/}/inflight"
  [ "${inflight[0]}" = 0 ] && [ "${inflight[1]}" = 0 ]
}

# The device's counts of reads and writes done so far, and their times.
power_cuts_loop_activity() {
  local stat
  read -r -a stat <"/sys/block/${power_cuts_loop#/dev/}/stat"
  echo "${stat[@]:0:8}"
}

# The image as the disk holds it: copied while the loop device has nothing in
# flight and completes no request meanwhile.
power_cuts_copy_quiet() { # FROM TO
  local attempt before
  for attempt in 1 2 3 4 5; do
    power_cuts_wait_until "the loop device to be idle" power_cuts_loop_idle || return 1
    before=$(power_cuts_loop_activity)
    cp --sparse=always "$1" "$2"
    if power_cuts_loop_idle && [ "$(power_cuts_loop_activity)" = "$before" ]; then return 0; fi
  done
  echo "the loop device kept writing while the image was copied" >&2
  return 1
}

# The folder the workload played in: the runner's root on the volume.
power_cuts_work_folder() {
  local folder
  for folder in "$power_cuts_mount"/deduvuvu-test-*; do
    [ -d "$folder" ] && echo "$folder"
  done
}

# Plays the workload on the mounted volume under the shim; extra variables
# (NAME=VALUE) go to the shim.
power_cuts_play() { # WORKLOAD OUTPUT NAME=VALUE...
  local workload=$1 output=$2
  shift 2
  env TMPDIR="$power_cuts_mount" LD_PRELOAD="$PWD/$power_cuts_shim" \
    DEDUVUVU_CUT_BEGIN=cut-points-begin DEDUVUVU_CUT_END=cut-points-end DEDUVUVU_CUT_COMMIT=file-system-commits "$@" \
    "$power_cuts_runner" "$workload" >"$output" 2>&1 &
  power_cuts_pid=$!
}

power_cuts_end_program() {
  kill -KILL "$power_cuts_pid" 2>/dev/null || true
  wait "$power_cuts_pid" 2>/dev/null || true
  power_cuts_pid=""
}

# What is on the volume under the folder: names, sizes, words, the data files.
power_cuts_listing() { # FOLDER OUTPUT
  (
    cd "$1" || exit 0
    find . -printf '%y %04m %8s %p\n' | LC_ALL=C sort
    echo "--- user.DOSATTRIB"
    getfattr -R -h -n user.DOSATTRIB -e text . 2>/dev/null | grep -v '^$'
    for file in "Vevuzo rovi"/*; do
      [ -f "$file" ] || continue
      echo "--- $file"
      od -A d -c "$file"
    done
  ) >"$2" 2>&1
}

# The recovery login with one password; 0 when the window unlocked and saved.
power_cuts_recover_with() { # WORK_FOLDER PASSWORD OUTPUT
  local scenario=$power_cuts_work/recovery-login.scn
  sed -e "s|@WORK_FOLDER@|$1|" -e "s|@PASSWORD@|$2|" "$power_cuts_recovery" >"$scenario"
  TMPDIR="$power_cuts_work/tmp" "$power_cuts_runner" "$scenario" >>"$3" 2>&1
}

# Checks the copy mounted at the volume's place; prints the problems found.
power_cuts_check_copy() { # CUT_DIR
  local dir=$1 folder
  folder=$(power_cuts_work_folder)
  # Cut before the runner's own folder lasted: nothing of the workload is there.
  [ -n "$folder" ] || return 0
  power_cuts_listing "$folder" "$dir/at-cut.txt"
  "$PWD/$power_cuts_check" "$folder" || return 1
  # The old one first: most cuts come before the change.
  if ! power_cuts_recover_with "$folder" "$power_cuts_old_password" "$dir/recovery.txt" &&
    ! power_cuts_recover_with "$folder" "$power_cuts_new_password" "$dir/recovery.txt"; then
    echo "the recovery login unlocked with neither the new nor the old password, or did not save:"
    grep '^FAIL' "$dir/recovery.txt"
    return 1
  fi
  power_cuts_listing "$folder" "$dir/after-recovery.txt"
  "$PWD/$power_cuts_check" --after-recovery "$folder" | sed 's/^/after the recovery login and save: /'
  return "${PIPESTATUS[0]}"
}

# One cut: the workload stopped before its N-th write, the volume copied,
# the copy checked. Sets power_cuts_verdict to ok or failed; the problems are
# in $power_cuts_work/cut/problems.txt. (Called plainly, so that a step of
# its own that fails, a mount say, ends the stage.)
power_cuts_cut() { # FS WORKLOAD N
  local fs=$1 workload=$2 n=$3
  local dir=$power_cuts_work/cut
  rm -rf "$dir"
  mkdir -p "$dir"
  cp --sparse=always "$power_cuts_work/fresh.img" "$power_cuts_work/live.img"
  power_cuts_attach "$power_cuts_work/live.img" "$fs"
  power_cuts_play "$workload" "$dir/workload.txt" DEDUVUVU_CUT_AT="$n" DEDUVUVU_CUT_LOG="$dir/calls.txt"
  power_cuts_wait_until "the workload to stop before write $n" power_cuts_stopped_or_ended "$power_cuts_pid"
  if power_cuts_ended "$power_cuts_pid"; then
    power_cuts_end_program
    power_cuts_detach
    { echo "the workload ended before write $n, which its counting run made:"; cat "$dir/workload.txt"; } >"$dir/problems.txt"
    power_cuts_verdict=failed
    power_cuts_keep "$fs" "$n"
    return 0
  fi
  power_cuts_copy_quiet "$power_cuts_work/live.img" "$power_cuts_work/cut.img"
  power_cuts_end_program
  power_cuts_detach
  power_cuts_attach "$power_cuts_work/cut.img" "$fs"
  local status=0
  power_cuts_check_copy "$dir" >"$dir/problems.txt" 2>&1 || status=1
  power_cuts_detach
  rm -f "$power_cuts_work/cut.img"
  power_cuts_verdict=ok
  [ "$status" -eq 0 ] && return 0
  power_cuts_verdict=failed
  power_cuts_keep "$fs" "$n"
}

power_cuts_keep() { # FS N
  mkdir -p "$power_cuts_findings/$1"
  cp -r "$power_cuts_work/cut" "$power_cuts_findings/$1/cut-$2"
}

power_cuts_short_names() {
  sed "s|$power_cuts_mount/deduvuvu-test-[a-z0-9]*|\$ROOT|g"
}

# Cuts at every write of the workload on a fresh volume of this file system;
# prints a line for each cut that failed and a summary line.
power_cuts_sweep() { # FS WORKLOAD
  local fs=$1 workload=$2
  if ! command -v "mkfs.$fs" >/dev/null; then
    echo "skip $fs: mkfs.$fs is missing (scripts/packages/peers.txt)"
    return 0
  fi
  power_cuts_mkfs "$fs" "$power_cuts_work/fresh.img"
  if ! power_cuts_attach "$power_cuts_work/fresh.img" "$fs" 2>"$power_cuts_work/mount.txt"; then
    power_cuts_detach
    echo "skip $fs: a fresh volume does not mount: $(cat "$power_cuts_work/mount.txt")"
    return 0
  fi
  power_cuts_detach

  # The counting run: the workload whole, the number of its writes.
  local count=$power_cuts_work/count
  rm -f "$count"
  cp --sparse=always "$power_cuts_work/fresh.img" "$power_cuts_work/live.img"
  power_cuts_attach "$power_cuts_work/live.img" "$fs"
  power_cuts_play "$workload" "$power_cuts_work/counting.txt" DEDUVUVU_CUT_COUNT_FILE="$count" \
    DEDUVUVU_CUT_LOG="$power_cuts_work/counted-calls.txt"
  local status=0
  wait "$power_cuts_pid" || status=$?
  power_cuts_pid=""
  power_cuts_detach
  if [ "$status" -ne 0 ] || [ ! -s "$count" ]; then
    echo "FAIL $fs: the workload does not play through without a cut:"
    cat "$power_cuts_work/counting.txt"
    power_cuts_failures=$((power_cuts_failures + 1))
    return 0
  fi

  local writes failed=0 n
  writes=$(cat "$count")
  for n in $(seq "$writes"); do
    power_cuts_cut "$fs" "$workload" "$n"
    [ "$power_cuts_verdict" = ok ] && continue
    failed=$((failed + 1))
    # The work folder's long name on the volume reads as the scenario's $ROOT.
    echo "FAIL $fs cut $n, before $(tail -n 1 "$power_cuts_work/cut/calls.txt" | cut -d' ' -f2-):" |
      power_cuts_short_names
    sed 's/^/  /' "$power_cuts_work/cut/problems.txt" | power_cuts_short_names
  done
  power_cuts_failures=$((power_cuts_failures + failed))
  echo "power cuts on $fs: $writes cuts, $failed failed"
}

power_cuts_run() { # WORKLOAD [ROUNDS]
  local workload=$1 rounds=${2:-1} missing round fs
  missing=$(power_cuts_missing)
  if [ -n "$missing" ]; then
    echo "skip power cuts: $missing"
    return 0
  fi
  cmake --preset ci >/dev/null
  cmake --build --preset ci --target deduvuvu-scenario deduvuvu-power-cut-check deduvuvu-stop-before-write
  trap power_cuts_stop EXIT
  power_cuts_start
  for round in $(seq "$rounds"); do
    [ "$rounds" -eq 1 ] || echo "--- round $round of $rounds"
    for fs in ${DEDUVUVU_POWER_CUTS_ON:-ext4 xfs btrfs}; do
      power_cuts_sweep "$fs" "$workload"
    done
  done
  if [ "$power_cuts_failures" -ne 0 ]; then
    echo "$power_cuts_failures power cuts failed; what each left: $power_cuts_findings/"
    return 1
  fi
}
