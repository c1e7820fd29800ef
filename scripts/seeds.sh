# SPDX-License-Identifier: GPL-3.0-or-later
# The seeds of the random runs (the soak's events, the click storm's clicks), chosen here unless
# given, so that the script's own output names them: ctest shows a passing test's output only in
# its log, and a failure noticed later is repeated by setting them again.
choose_seeds() {
    local soak storm
    soak="$(od -An -N8 -tu8 /dev/urandom | tr -d ' \n')"
    storm="$(($(od -An -N4 -tu4 /dev/urandom | tr -d ' \n') & 0x7fffffff))"
    export TELLURIN_SOAK_SEED="${TELLURIN_SOAK_SEED:-$soak}"
    export TELLURIN_STORM_SEED="${TELLURIN_STORM_SEED:-$storm}"
    print_seeds
}

print_seeds() {
    echo "seeds: TELLURIN_SOAK_SEED=$TELLURIN_SOAK_SEED TELLURIN_STORM_SEED=$TELLURIN_STORM_SEED" \
        "(set both to repeat this run)"
}
