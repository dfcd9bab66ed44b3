# Sourced by every script: strict mode, and a message naming the script, the line and the
# command whenever a command stops it, so that no failure is silent (set -e alone ends a
# script without a word when, say, a command substitution's last test fails). Subshells
# stay quiet: the command that ran them is the one reported.
set -Eeuo pipefail
trap 'rc=$?; if [ "$BASHPID" = "$$" ]; then
  cmd=${BASH_COMMAND//$'"'"'\n'"'"'/ }
  echo "${BASH_SOURCE[0]##*/}: line $LINENO: \"$cmd\" failed (exit $rc)" >&2; fi; exit $rc' ERR
