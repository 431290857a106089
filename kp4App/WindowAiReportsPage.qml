import QtQuick
import kp4Lib
import "KSUI/Pages"

// The window's AI reports list, pushed from the agent tab.
AiReportsPage {
    required property WindowPages pages

    onBackClicked: pages.stack.pop()
    onReportClicked: reportId => {
        AppCore.aiChat.openReport(reportId)
        pages.push("WindowAiReportPage.qml")
    }
}
