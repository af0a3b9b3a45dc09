#pragma once
// The jig scene's result screen (the Result mode's panel): the values box, the prescription
// form with its keypad, the back buttons, the day/night switch and the Save, Mail and Print
// row, and the button of the Detect panel that opens it.
// The form holds the customer's prescription per eye (sphere, cylinder, axis, addition), the
// frame's box A and DBL, and free frame data typed with the system keyboard.

#include "platform/runtime/scene.h"

class JigDistanceResult;
class JigUIControl;
namespace platform {
class SceneObject;
}

// Object names of the value buttons, in the order of JigUIControl::result_prescription: right
// eye sphere, cylinder, axis, addition, then the left eye's, then box A and DBL.
inline constexpr const char* kPrescriptionRows[2] = {"Row_R", "Row_L"};
inline constexpr const char* kPrescriptionColumns[4] = {"Button_Sph", "Button_Cyl", "Button_Axis", "Button_Add"};

// Fills the Result mode's panel of `ui` (full screen) and adds its opening button to the Detect
// panel; the values box shows `result`'s values.
void BuildPrescriptionForm(platform::Scene& scene, JigUIControl& ui, JigDistanceResult& result);
