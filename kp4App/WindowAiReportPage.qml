import QtQuick
import kp4Lib
import "KSUI/Pages"

// The window's AI report, pushed from the reports list.
AiReportPage {
    required property WindowPages pages

    onBackClicked: {
        pages.stack.pop()
        AppCore.aiChat.closeReport()
    }
    onDiscussClicked: {
        pages.stack.pop(pages.app._mainPage)
        AppCore.aiChat.discussOpenedReport()
    }
}
