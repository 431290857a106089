import QtQuick
import kp4Lib
import "KSUI/Pages"

// The window's client page. It shows the current client (AppCore.client), filled again by
// every guest or client opened, so it follows the card without being handed its fields.
ClientPage {
    required property WindowPages pages

    clientName: AppCore.client.fullName
    totalMoney: AppCore.client.totalSpent
    bonuses: AppCore.client.bonusBalance
    phoneNumber: AppCore.client.phoneNumber
    email: AppCore.client.email
    cardNumber: AppCore.client.cardNumber
    birthDate: AppCore.client.birthDate
    gender: pages.app.genderText(AppCore.client)
    discount: AppCore.client.bonusProgrammPercent
    clientStatus: AppCore.client.bonusProgramm
    ordersError: AppCore.client.ordersError
    onBackClicked: pages.stack.pop()
}
