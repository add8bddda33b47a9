#pragma once
class Form;
class Screen;

// (screen - window) / 2 in single precision, unrounded and unclamped: a difference of 855
// twips gives 427.5, a window larger than the screen a negative position.
float CentredPosition(float screenTwips, float windowTwips);

// Centres a form on the screen: Left first, then the heights are read and Top is set.
void CentreOnScreen(Form& form, const Screen& screen);
