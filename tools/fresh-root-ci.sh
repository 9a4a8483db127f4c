#!/usr/bin/env bash
# Proves that a fresh Debian 12 machine needs nothing but the repository: makes a minimal
# bookworm root (minbase + git), clones the committed HEAD into it and runs CI there.
#
#   tools/fresh-root-ci.sh                 # runs CI=true bash .ci/run in the root
#   tools/fresh-root-ci.sh -- ./bench.sh   # runs another command in the clone instead
#
# Needs root. The root is cached as a tarball in $VANTOR_ROOT_CACHE (default /var/cache/vantor),
# so only the first run downloads it; delete the tarball to start from a clean cache.
# VANTOR_KEEP_ROOT=1 keeps the unpacked root afterwards and prints where it is.
set -euo pipefail

REPO=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
CACHE=${VANTOR_ROOT_CACHE:-/var/cache/vantor}
TARBALL=$CACHE/bookworm-minbase-git.tar
MIRRORS=(
  "deb http://deb.debian.org/debian bookworm main"
  "deb http://deb.debian.org/debian bookworm-updates main"
  "deb http://deb.debian.org/debian-security bookworm-security main"
)

COMMAND=(env CI=true bash .ci/run)
if [[ ${1:-} == -- ]]; then
  shift
  COMMAND=("$@")
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "fresh-root-ci: needs root (mmdebstrap, unshare and chroot)" >&2
  exit 1
fi
if ! command -v mmdebstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
fi

if [[ ! -f $TARBALL ]]; then
  echo "== making the bookworm root in $TARBALL"
  mkdir -p "$CACHE"
  # Written beside and renamed, so an interrupted run leaves no half tarball behind.
  mmdebstrap --quiet --format=tar --variant=minbase --include=git,ca-certificates bookworm "$TARBALL.part" "${MIRRORS[@]}"
  mv "$TARBALL.part" "$TARBALL"
fi

HEAD=$(git -C "$REPO" rev-parse HEAD)
if [[ -n $(git -C "$REPO" status --porcelain --untracked-files=no) ]]; then
  echo "fresh-root-ci: uncommitted changes are not part of the run; testing $HEAD" >&2
fi

ROOT=$(mktemp -d /var/tmp/vantor-root.XXXXXX)
LOG=$ROOT.log
cleanup() {
  if [[ ${VANTOR_KEEP_ROOT:-0} == 1 ]]; then
    echo "root kept in $ROOT"
  else
    rm -rf --one-file-system "$ROOT"
  fi
}
trap cleanup EXIT

echo "== unpacking the root in $ROOT, cloning $HEAD"
tar -C "$ROOT" -xf "$TARBALL"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
git clone -q --no-hardlinks --no-checkout "$REPO" "$ROOT/root/vantor"
git -C "$ROOT/root/vantor" checkout -q --detach "$HEAD"

echo "== running ${COMMAND[*]} in the root (log: $LOG)"
# A private mount namespace: /proc, /dev and /tmp vanish with it, nothing leaks onto the host.
status=0
unshare -m --propagation private -- bash -c '
  root=$1; shift
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb bash -c "cd /root/vantor && exec \"\$@\"" bash "$@"
' bash "$ROOT" "${COMMAND[@]}" >"$LOG" 2>&1 || status=$?

tail -n 25 "$LOG"
echo "== exit status $status"
exit "$status"
