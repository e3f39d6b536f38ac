#!/usr/bin/env bash
# Gradescope runs this once, as root, when it builds the autograder's image:
# it installs turing-check from the Debian package put beside this file.
set -euo pipefail
cd "$(dirname "$0")"
package=$(ls turing_*.deb | head -n 1)
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$package"
