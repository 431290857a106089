.pragma library

// The comparison of a figure with its previous-period twin, shared by the home page, its
// figure rows and its cards. Inputs are integers (kopecks, hundredths of a percent or counts)
// held as JS numbers; anything that is not a finite number counts as 0, so no NaN reaches a
// badge.

function _number(value) {
    const n = Number(value)
    return isFinite(n) ? n : 0
}

// Relative change in whole percent. A previous value of 0 or less (nothing, or a loss) has
// no meaningful ratio: any gain then reads as 100. The difference is scaled before the
// division so that exact halves stay exact, and Math.round takes halves towards +infinity
// (12.5 gives 13, -12.5 gives -12, -0.5 gives 0).
function percentOf(current, previous) {
    const c = _number(current)
    const p = _number(previous)
    if (p <= 0)
        return c > 0 ? 100 : 0
    return Math.round((c - p) * 100 / p) + 0
}

function isRise(percent) {
    return _number(percent) >= 0
}

// "+12%", "+0%", "-25%": a negative number brings its own minus.
function badgeText(percent) {
    const p = Math.round(_number(percent)) + 0
    return (p >= 0 ? "+" : "") + p + "%"
}
