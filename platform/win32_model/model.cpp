/*
 * Keeps the one Model_State, built on first use and shared by every call.
 */
#include "platform/win32_model/model.h"

namespace win32_model {

Model_State& Model() {
  static Model_State model;
  return model;
}

}  // namespace win32_model
