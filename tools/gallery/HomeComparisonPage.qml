// The figure widgets with the comparison with the previous week on.
HomeFiguresPage {
    comparison: true
}
