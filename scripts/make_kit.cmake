# Lays out build/kit: data files copied, program files linked under their
# kit names (a copy where a hard link cannot be made).
foreach(f ${KIT_FILES})
  file(COPY ${f} DESTINATION ${KIT_DIR})
endforeach()
foreach(pair "ORVIK.EXE=${ORVIK}" "ORVIK.OVR=${ORVIKGW}" "ORVIKADM.EXE=${ORVIKADM}"
             "PASSWORD.EXE=${PASSWORD}")
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 kit_name)
  list(GET parts 1 program)
  file(REMOVE ${KIT_DIR}/${kit_name})
  file(CREATE_LINK ${program} ${KIT_DIR}/${kit_name} COPY_ON_ERROR)
endforeach()
