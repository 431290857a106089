.pragma library

// The period presets offered by the dashboard's period drawer and by the order filters, as
// the days from today of their first and last day, both included. One table for both, so a
// preset covers the same days wherever it is chosen.
var yesterday = [-1, -1]
var tomorrow = [1, 1]
var week = [-7, 0]
var month = [-31, 0]
