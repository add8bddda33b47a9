/*
 * Centres a form on the screen. For each axis it converts the screen and form sizes in twips to
 * float and sets half their difference. Left is set before Top, so a form with a window is moved
 * twice.
 */
#include "common/Centring.h"

#include "common/Form.h"

float CentredPosition(float screenTwips, float windowTwips) { return (screenTwips - windowTwips) / 2.0f; }

void CentreOnScreen(Form& form, const Screen& screen) {
  const auto screenWidth = static_cast<float>(screen.WidthTwips());
  const auto width = static_cast<float>(form.Width());
  form.SetLeft(CentredPosition(screenWidth, width));
  const auto screenHeight = static_cast<float>(screen.HeightTwips());
  const auto height = static_cast<float>(form.Height());
  form.SetTop(CentredPosition(screenHeight, height));
}
